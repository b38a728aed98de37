// The task group runs each task once on a thread of its own and waits for all of them.

#include "support/TaskGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(TaskGroupTest, RunsEachTaskOnceOnAThreadOfItsOwnAndJoinWaitsForAll)
{
    // One group serves all three counts, so it must be startable again after a join, including
    // after a round that started no task.
    TaskGroup group;
    for (const std::size_t count : {0u, 1u, 6u})
    {
        std::vector<std::atomic<int>> runs(count);
        std::mutex lock;
        std::set<std::thread::id> threads;
        EXPECT_EQ(group.startEach(count,
                                  [&](std::size_t a_Index)
                                  {
                                      // Slow enough that a join that did not wait would see it unfinished.
                                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                      ++runs[a_Index];
                                      std::lock_guard<std::mutex> guard(lock);
                                      threads.insert(std::this_thread::get_id());
                                  }),
                  count);
        // The size counts the started tasks until the join, whether or not they have finished.
        EXPECT_EQ(group.size(), count);
        group.join();
        EXPECT_TRUE(group.empty());
        for (std::size_t index = 0; index < count; ++index)
        {
            EXPECT_EQ(runs[index], 1) << "task " << index << " of " << count;
        }
        // Two tasks on one thread would insert the same id twice and leave the set smaller than
        // count. Ids stay distinct here because one may be reused only when its thread has ended
        // and can no longer be joined.
        EXPECT_EQ(threads.size(), count);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
}

TEST(TaskGroupTest, DestroyingTheGroupWaitsForItsTasks)
{
    std::atomic<int> finished{0};
    {
        // The inner scope ends the group before the check, with no call to join. The counter is
        // declared outside because the tasks still write to it while the destructor waits.
        TaskGroup group;
        for (int task = 0; task < 3; ++task)
        {
            ASSERT_TRUE(group.start(
                [&]
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ++finished;
                }));
        }
    }
    EXPECT_EQ(finished, 3);
}
