// The progress line's two forms, as a terminal receives them: the percentage of a long job and the
// count of a scan, each drawn only once the job has run for a second, and ended with a newline.

#include "cli/TerminalProgress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using Clock = TerminalProgress::Clock;

/** When a job that has run for a_Seconds began. */
Clock::time_point startedAgo(int a_Seconds)
{
    return Clock::now() - std::chrono::seconds(a_Seconds);
}

} // namespace

TEST(TerminalProgressTest, PercentagesOfALongJobAreDrawnOnceEachAndEndAtAHundred)
{
    std::ostringstream terminal;
    TerminalProgress progress(terminal, "rendering", startedAgo(2));
    progress.progress(10, 100);
    progress.progress(10, 100);
    progress.progress(555, 1000);
    progress.finished();
    EXPECT_EQ(terminal.str(),
              "\rbiomemap: rendering 10%\rbiomemap: rendering 55%\rbiomemap: rendering 100%\n");
}

TEST(TerminalProgressTest, ShortJobsShowNothing)
{
    struct Case
    {
        int m_SecondsAgo;
        std::size_t m_Done;
        const char* m_Why;
    };
    for (const Case& job : {Case{0, 0, "less than a second so far"}, Case{2, 90, "about two seconds in all"}})
    {
        std::ostringstream terminal;
        TerminalProgress progress(terminal, "rendering", startedAgo(job.m_SecondsAgo));
        progress.progress(job.m_Done, 100);
        progress.progress(0, 0);
        progress.finished();
        EXPECT_EQ(terminal.str(), "") << job.m_Why;
    }
}

TEST(TerminalProgressTest, ACountedScanShowsItsRateAndTimeLeftAndEndsWithoutAPercentage)
{
    std::ostringstream terminal;
    TerminalProgress progress(terminal, "seeds", startedAgo(10));
    progress.counted(0, 100, 0); // nothing checked yet says nothing about the rate
    progress.counted(1000, 7231000, 3);
    progress.finished();
    EXPECT_EQ(terminal.str(),
              "\rbiomemap: seeds 1000 of 7231000 checked, 100/s, 3 matches, 20h 5m left\x1b[K\n");

    std::ostringstream early;
    TerminalProgress starting(early, "seeds");
    starting.counted(10, 100, 0);
    starting.finished();
    EXPECT_EQ(early.str(), "");
}
