/*
 * Turns progress reports of a long job into one terminal line that is redrawn in place. CommandJob
 * creates the line only when standard error is a terminal and passes it to the job through a
 * JobControl. Reports then arrive at progress() or counted(), which hold back until the job has
 * run long enough, and finished() ends a line that was shown. The flag m_IsShowing links them: it
 * is set by the first drawing and tells finished() whether there is a line to end.
 */
#include "cli/TerminalProgress.h"

#include <cstdio>

namespace
{

// A job gets a progress line once it has run this long ...
constexpr std::chrono::seconds WaitBeforeShowing{1};

// ... and, in the percentage form, its estimated whole duration is at least this long.
constexpr std::chrono::seconds LongJob{3};

/** A duration as "2d 3h", "4h 13m" or "5m 7s": its two largest units. */
std::string durationText(double a_Seconds)
{
    // Fractions of a second are cut off. For example, 93784 seconds give 1 day with 7384 left,
    // which is 2 whole hours, so the text is "1d 2h".
    const auto seconds = static_cast<long long>(a_Seconds);
    char text[32];
    if (seconds >= 86400)
    {
        std::snprintf(text, sizeof(text), "%lldd %lldh", seconds / 86400, seconds % 86400 / 3600);
    }
    else if (seconds >= 3600)
    {
        std::snprintf(text, sizeof(text), "%lldh %lldm", seconds / 3600, seconds % 3600 / 60);
    }
    else
    {
        std::snprintf(text, sizeof(text), "%lldm %llds", seconds / 60, seconds % 60);
    }
    return text;
}

} // namespace

TerminalProgress::TerminalProgress(std::ostream& a_Stream, std::string a_Label, Clock::time_point a_Start)
    : m_Stream(a_Stream), m_Label(std::move(a_Label)), m_Start(a_Start)
{
}

void TerminalProgress::progress(std::size_t a_Done, std::size_t a_Total)
{
    // An empty job has no percentage, and the divisions below would divide by zero.
    if (a_Total == 0)
    {
        return;
    }
    // The tests for length apply only until the line first appears; after that it stays, even if
    // the job speeds up. With 20 of 100 done after 1 s the estimate is 5 s and the line appears,
    // but with 50 done it is 2 s and nothing is shown.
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
    showPercent(static_cast<int>(a_Done * 100 / a_Total));
}

void TerminalProgress::counted(std::uint64_t a_Done, std::uint64_t a_Total, std::uint64_t a_Matches)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - m_Start).count();
    // Besides hiding short scans, this keeps the rate above zero for the division below.
    if ((seconds < 1.0) || (a_Done == 0))
    {
        return;
    }
    const double rate = static_cast<double>(a_Done) / seconds;
    // With 5000 of 20000 done in 10 s, the rate is 500/s and the remaining 15000 take 30 s, shown
    // as "0m 30s".
    const double left = static_cast<double>(a_Total - a_Done) / rate;
    char line[160];
    // The carriage return goes back to the start of the line, and the closing escape sequence
    // erases what a longer earlier text left behind.
    std::snprintf(line, sizeof(line),
                  "\rbiomemap: %s %llu of %llu checked, %.0f/s, %llu matches, %s left\x1b[K", m_Label.c_str(),
                  static_cast<unsigned long long>(a_Done), static_cast<unsigned long long>(a_Total), rate,
                  static_cast<unsigned long long>(a_Matches), durationText(left).c_str());
    m_Stream << line << std::flush;
    m_IsShowing = true;
}

void TerminalProgress::finished()
{
    if (m_IsShowing)
    {
        // Only the percentage form sets m_ShownPercent, so a line from counted() keeps its last
        // figures.
        if (m_ShownPercent >= 0)
        {
            showPercent(100);
        }
        m_Stream << '\n' << std::flush;
    }
}

void TerminalProgress::showPercent(int a_Percent)
{
    // Frequent reports with the same whole percentage cost no terminal output.
    if (a_Percent == m_ShownPercent)
    {
        return;
    }
    m_ShownPercent = a_Percent;
    m_Stream << "\rbiomemap: " << m_Label << ' ' << a_Percent << '%' << std::flush;
}

CommandJob::CommandJob(const ToolStreams& a_Streams, std::string a_Label)
{
    if (a_Streams.m_ErrIsTerminal)
    {
        m_Line.emplace(a_Streams.m_Err, std::move(a_Label));
        // This points into the object's own m_Line, which is why CommandJob cannot be copied: a
        // copy would refer to the line of the original.
        m_Control.m_Progress = &*m_Line;
    }
    m_Control.m_Stop = StopToken(m_Stop);
}
