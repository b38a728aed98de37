#include "cli/TerminalProgress.h"

namespace
{

// A job gets a progress line once it has run this long ...
constexpr std::chrono::seconds WaitBeforeShowing{1};

// ... and its estimated whole duration is at least this long.
constexpr std::chrono::seconds LongJob{3};

} // namespace

TerminalProgress::TerminalProgress(std::ostream& a_Stream, std::string a_Label)
    : m_Stream(a_Stream), m_Label(std::move(a_Label)), m_Start(Clock::now())
{
}

void TerminalProgress::progress(std::size_t a_Done, std::size_t a_Total)
{
    if (a_Total == 0)
    {
        return;
    }
    if (!m_IsShowing)
    {
        const auto elapsed = Clock::now() - m_Start;
        if (elapsed < WaitBeforeShowing)
        {
            return;
        }
        // Nothing done after a second counts as long, too.
        const bool isLong = (a_Done == 0) || (elapsed * a_Total / a_Done >= LongJob);
        if (!isLong)
        {
            return;
        }
        m_IsShowing = true;
    }
    show(static_cast<int>(a_Done * 100 / a_Total));
}

void TerminalProgress::finished()
{
    if (m_IsShowing)
    {
        show(100);
        m_Stream << '\n' << std::flush;
    }
}

void TerminalProgress::show(int a_Percent)
{
    if (a_Percent == m_ShownPercent)
    {
        return;
    }
    m_ShownPercent = a_Percent;
    m_Stream << "\rbiomemap: " << m_Label << ' ' << a_Percent << '%' << std::flush;
}
