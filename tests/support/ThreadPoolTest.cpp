// The thread pool runs posted jobs in order and at once up to its threads, refuses beyond its bound
// and finishes what it accepted.

#include "support/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

/** Holds the jobs that wait for it until opened. */
class Gate
{
public:
    void open()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Open = true;
        m_Opened.notify_all();
    }

    void pass()
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        m_Opened.wait(guard, [&] { return m_Open; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Opened;
    bool m_Open = false;
};

} // namespace

TEST(ThreadPoolTest, RunsJobsInOrderRefusesBeyondItsBoundAndFinishesWhatItAccepted)
{
    constexpr std::size_t MaxWaiting = 4;
    Gate gate;
    std::mutex lock;
    std::vector<int> order;
    ThreadPool pool(1, MaxWaiting);
    std::atomic<bool> blocking{false};
    ASSERT_TRUE(pool.post(
        [&]
        {
            blocking = true;
            gate.pass();
        }));
    while (!blocking)
    {
        std::this_thread::yield();
    }
    // The one thread is held: the next jobs wait, up to the bound.
    for (int job = 0; job < static_cast<int>(MaxWaiting); ++job)
    {
        EXPECT_TRUE(pool.post(
            [&, job]
            {
                std::lock_guard<std::mutex> guard(lock);
                order.push_back(job);
            }));
    }
    EXPECT_FALSE(pool.post([] {}));
    gate.open();
    pool.stop();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(pool.post([] {}));
}

TEST(ThreadPoolTest, RunsJobsOnAsManyThreadsAtOnceAsItHas)
{
    constexpr std::size_t Threads = 3;
    ThreadPool pool(Threads, Threads);
    Gate gate;
    std::atomic<std::size_t> running{0};
    for (std::size_t job = 0; job < Threads; ++job)
    {
        ASSERT_TRUE(pool.post(
            [&]
            {
                ++running;
                gate.pass();
            }));
    }
    // Every job runs while the others still wait at the gate.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((running < Threads) && (std::chrono::steady_clock::now() < giveUp))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(running, Threads);
    gate.open();
}
