// The runner carries out every unit of every batch exactly once, on the threads it started with the
// first batch, and on the calling thread when it has one worker.

#include "search/BatchRunner.h"
#include "support/StopToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace search;

TEST(BatchRunnerTest, RunsEveryUnitOfEveryBatchOnceOnItsOwnWorkers)
{
    for (const std::size_t workers : {1u, 2u, 7u})
    {
        BatchRunner runner(workers);
        EXPECT_EQ(runner.runsOnCaller(), workers == 1);
        std::mutex lock;
        std::set<std::thread::id> threads;
        for (const std::size_t units : {0u, 1u, 5u, 300u})
        {
            std::vector<std::atomic<int>> runs(units);
            std::atomic<bool> badWorker{false};
            runner.run(units,
                       [&](std::size_t a_Unit, std::size_t a_Worker)
                       {
                           runs[a_Unit]++;
                           badWorker = badWorker || (a_Worker >= runner.workers());
                           std::lock_guard<std::mutex> guard(lock);
                           threads.insert(std::this_thread::get_id());
                       });
            for (std::size_t unit = 0; unit < units; unit++)
            {
                EXPECT_EQ(runs[unit], 1) << workers << " workers, unit " << unit << " of " << units;
            }
            EXPECT_FALSE(badWorker);
        }
        // The same threads serve every batch; one worker means the caller alone.
        EXPECT_LE(threads.size(), workers);
        if (workers == 1)
        {
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        }
        else
        {
            EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
        }
    }
}

TEST(BatchRunnerTest, AStopRequestDropsTheUnitsNotTakenYet)
{
    for (const std::size_t workers : {1u, 3u})
    {
        BatchRunner runner(workers);
        StopSource stop;
        const StopToken token(stop);
        std::atomic<std::size_t> started{0};
        const bool allRan = runner.run(
            1000,
            [&](std::size_t a_Unit, std::size_t)
            {
                ++started;
                if (a_Unit == 5)
                {
                    stop.requestStop();
                }
            },
            token);
        EXPECT_FALSE(allRan) << workers << " workers";
        EXPECT_LE(started, 6 + workers);
        // The next batch without a stop runs whole on the same runner.
        std::atomic<std::size_t> next{0};
        EXPECT_TRUE(runner.run(50, [&](std::size_t, std::size_t) { ++next; }));
        EXPECT_EQ(next, 50u);
    }
}
