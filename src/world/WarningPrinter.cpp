#include "world/WarningPrinter.h"

void WarningPrinter::Warn(const std::string& a_Message)
{
    // The line ends in a line feed already.
    m_Stream << "warning: " << TimeStampedLine(a_Message) << std::flush;
}

void WarningPrinter::print(std::ostream& a_Stream, const std::vector<std::string>& a_Lines)
{
    for (const std::string& line : a_Lines)
    {
        a_Stream << "warning: " << line;
    }
    a_Stream << std::flush;
}
