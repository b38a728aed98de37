// The parallel runner carries out every unit once and reports to the job's listener; once the job's
// token asks to stop, no unit starts and the runner says it did not finish.

#include "support/ParallelRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{

/** Keeps the last report and counts the ends. */
class RecordingListener : public ProgressListener
{
public:
    void progress(std::size_t a_Done, std::size_t a_Total) override
    {
        m_Done = a_Done;
        m_Total = a_Total;
    }
    void finished() override { ++m_Finished; }

    std::size_t m_Done = 0;
    std::size_t m_Total = 0;
    int m_Finished = 0;
};

} // namespace

TEST(ParallelRunnerTest, RunsEveryUnitOnceAndReportsTheEnd)
{
    for (const std::size_t workers : {1u, 4u})
    {
        std::vector<std::atomic<int>> runs(100);
        RecordingListener listener;
        JobControl job;
        job.m_Progress = &listener;
        EXPECT_TRUE(runInParallel(
            runs.size(), workers, [&](std::size_t a_Unit, std::size_t) { ++runs[a_Unit]; }, job));
        for (const std::atomic<int>& count : runs)
        {
            EXPECT_EQ(count, 1) << workers << " workers";
        }
        EXPECT_EQ(listener.m_Done, 100u);
        EXPECT_EQ(listener.m_Total, 100u);
        EXPECT_EQ(listener.m_Finished, 1);
    }
}

TEST(ParallelRunnerTest, AStopRequestEndsTheRunBeforeTheRemainingUnits)
{
    for (const std::size_t workers : {1u, 4u})
    {
        StopSource stop;
        RecordingListener listener;
        const JobControl job{StopToken(stop), &listener};
        std::atomic<std::size_t> started{0};
        const bool complete = runInParallel(
            1000, workers,
            [&](std::size_t a_Unit, std::size_t)
            {
                ++started;
                if (a_Unit == 10)
                {
                    stop.requestStop();
                }
            },
            job);
        EXPECT_FALSE(complete) << workers << " workers";
        // Each worker may have taken one unit after the request.
        EXPECT_LE(started, 11 + workers);
        EXPECT_EQ(listener.m_Done, started.load());
        EXPECT_EQ(listener.m_Finished, 1);
    }
    StopSource stopped;
    stopped.requestStop();
    std::atomic<int> ran{0};
    EXPECT_FALSE(runInParallel(5, 2, [&](std::size_t, std::size_t) { ++ran; }, {StopToken(stopped)}));
    EXPECT_EQ(ran, 0);
}
