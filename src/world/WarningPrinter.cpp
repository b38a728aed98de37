#include "world/WarningPrinter.h"

WarningPrinter::WarningPrinter(std::ostream& a_Stream) : m_Stream(a_Stream)
{
    cLogDispatcher::Get().AddListener(this);
}

WarningPrinter::~WarningPrinter()
{
    cLogDispatcher::Get().RemoveListener(this);
}

void WarningPrinter::Receive(std::string a_Line, int a_Level)
{
    (void)a_Level;
    // The line ends in a line feed already.
    m_Stream << "warning: " << a_Line << std::flush;
}
