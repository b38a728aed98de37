#include "world/WarningCollector.h"

#include <algorithm>

WarningCollector::WarningCollector()
{
    cLogDispatcher::Get().AddListener(this);
}

WarningCollector::~WarningCollector()
{
    cLogDispatcher::Get().RemoveListener(this);
}

void WarningCollector::Receive(std::string a_Line, int a_Level)
{
    (void)a_Level;
    m_Lines.push_back(a_Line);
    // Lines look like "[hh:mm:ss] message\n"; the time says nothing once the page shows the text.
    if ((a_Line.size() >= 11) && (a_Line[0] == '[') && (a_Line[9] == ']') && (a_Line[10] == ' '))
    {
        a_Line.erase(0, 11);
    }
    while (!a_Line.empty() && ((a_Line.back() == '\n') || (a_Line.back() == '\r')))
    {
        a_Line.pop_back();
    }
    if (std::find(m_Warnings.begin(), m_Warnings.end(), a_Line) == m_Warnings.end())
    {
        m_Warnings.push_back(std::move(a_Line));
    }
}
