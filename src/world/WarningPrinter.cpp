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

void WarningPrinter::print(std::ostream& a_Stream, const std::vector<std::string>& a_Lines)
{
    for (const std::string& line : a_Lines)
    {
        a_Stream << "warning: " << line;
    }
    a_Stream << std::flush;
}
