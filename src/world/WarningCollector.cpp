#include "world/WarningCollector.h"

#include <algorithm>

void WarningCollector::Warn(const std::string& a_Message)
{
    m_Lines.push_back(TimeStampedLine(a_Message));
    // The text is compared without the time, which says nothing once a page shows it.
    std::string warning = a_Message;
    while (!warning.empty() && ((warning.back() == '\n') || (warning.back() == '\r')))
    {
        warning.pop_back();
    }
    if (std::find(m_Warnings.begin(), m_Warnings.end(), warning) == m_Warnings.end())
    {
        m_Warnings.push_back(std::move(warning));
    }
    m_Forward.Warn(a_Message);
}
