#include "serve/ConnectionPool.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace
{

TEST(ServeConnectionPoolTest, TurnsAwayWhatWaitsInAnOverfullQueue)
{
    // One thread, and at most two connections may wait behind the one it serves.
    ConnectionPool pool(1, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<bool> firstShedding;
    pool.enqueue(
        [&]
        {
            firstShedding.set_value(ConnectionPool::isShedding());
            released.wait();
        });
    // The first is being served (it told whether it sheds) before the others queue up behind it.
    EXPECT_FALSE(firstShedding.get_future().get());
    std::vector<std::promise<bool>> shedding(5);
    for (std::promise<bool>& connection : shedding)
    {
        pool.enqueue([&connection] { connection.set_value(ConnectionPool::isShedding()); });
    }
    release.set_value();
    // Taken in order: while two or more still wait behind a connection, it is turned away.
    const bool expected[] = {true, true, true, false, false};
    for (std::size_t index = 0; index < shedding.size(); ++index)
    {
        EXPECT_EQ(shedding[index].get_future().get(), expected[index]) << "connection " << index;
    }
    EXPECT_FALSE(ConnectionPool::isShedding());
}

TEST(ServeConnectionPoolTest, ShutdownServesWhatWasAccepted)
{
    std::vector<int> served(4, 0);
    {
        ConnectionPool pool(2, 100);
        for (int& connection : served)
        {
            pool.enqueue([&connection] { connection = 1; });
        }
        pool.shutdown();
    }
    EXPECT_EQ(served, std::vector<int>(4, 1));
}

} // namespace
