/*
 * Logs from two threads while a third keeps registering and removing a listener, and checks that
 * nothing is lost, doubled or reordered. Messages look like "A 17", a thread letter and a running
 * number, so SequenceOf can pick one thread's numbers out of the mixed stream. The permanent
 * capture must hold 0 to 1999 for both threads, while a transient one may see any part, so only
 * its rising order is checked.
 */
#include "support/Logging.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int MESSAGES_PER_THREAD = 2000;

/** The sequence numbers of one logging thread's messages, as received, in order. */
std::vector<int> SequenceOf(const std::vector<std::string>& a_Messages, char a_Thread)
{
    std::vector<int> sequence;
    for (const auto& message : a_Messages)
    {
        int number = 0;
        char thread = 0;
        if ((std::sscanf(message.c_str(), "%c %d", &thread, &number) == 2) && (thread == a_Thread))
        {
            sequence.push_back(number);
        }
    }
    return sequence;
}

bool IsStrictlyIncreasing(const std::vector<int>& a_Sequence)
{
    // Looks for a neighbouring pair whose left number is not smaller, such as 3, 3 or 4, 3. Empty
    // and one-element sequences pass.
    return std::adjacent_find(a_Sequence.begin(), a_Sequence.end(), std::greater_equal<int>()) ==
           a_Sequence.end();
}

TEST(LogDispatcherThreadTest, ListenersComeAndGoWhileOtherThreadsLog)
{
    const cLogCapture permanent;
    // Starts at 2 before any thread runs, so the churner cannot see zero before both loggers are
    // done.
    std::atomic<int> runningLoggers{2};
    std::vector<std::vector<int>> transientSequences;

    auto logger = [&runningLoggers](char a_Thread)
    {
        for (int number = 0; number < MESSAGES_PER_THREAD; ++number)
        {
            LogWarning("%c %d", a_Thread, number);
        }
        --runningLoggers;
    };
    std::thread loggerA(logger, 'A');
    std::thread loggerB(logger, 'B');

    // Register and unregister listeners for as long as anybody logs.
    std::thread churner(
        [&]()
        {
            while (runningLoggers > 0)
            {
                const cLogCapture transient;
                LogWarning("C %d", 0);
                // Only the churner writes this vector, and it is read after the join, so it needs
                // no lock.
                transientSequences.push_back(SequenceOf(transient.Messages(), 'A'));
            }
        });

    loggerA.join();
    loggerB.join();
    churner.join();

    const auto messages = permanent.Messages();
    std::vector<int> expected(MESSAGES_PER_THREAD);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(SequenceOf(messages, 'A'), expected);
    EXPECT_EQ(SequenceOf(messages, 'B'), expected);
    for (const auto& sequence : transientSequences)
    {
        EXPECT_TRUE(IsStrictlyIncreasing(sequence));
    }
}

} // namespace
