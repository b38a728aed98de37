// A stop token stops on its source's request, from any thread, or once its deadline has passed.

#include "support/StopToken.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(StopTokenTest, StopsOnTheSourcesRequestOrPastTheDeadline)
{
    EXPECT_FALSE(StopToken().stopRequested());

    StopSource source;
    const StopToken token(source);
    const StopToken later = token.until(StopToken::Clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(token.stopRequested());
    EXPECT_FALSE(later.stopRequested());
    std::thread([&] { source.requestStop(); }).join();
    EXPECT_TRUE(source.stopRequested());
    EXPECT_TRUE(token.stopRequested());
    EXPECT_TRUE(later.stopRequested());

    EXPECT_TRUE(StopToken().until(StopToken::Clock::now()).stopRequested());
    StopSource quiet;
    EXPECT_TRUE(StopToken(quiet).until(StopToken::Clock::now() - std::chrono::seconds(1)).stopRequested());
}
