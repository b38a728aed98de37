/*
 * Checks the path of a warning from the logging calls through the shared dispatcher to its
 * listeners, and the text and level that arrive. Listeners must be registered before a warning is
 * logged and taken off before they are destroyed: cLogCapture does both by its lifetime, while the
 * scripted listeners are added by hand and removed in TearDown. Scripted listeners write to one
 * journal, so its order shows the order of calls between them. The last tests cover warnings that
 * stop after a limit and the sink that leads back into the log.
 */
#include "support/Logging.h"

#include "support/LogCapture.h"
#include "support/WarningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

struct TimeCase
{
    int m_Hour;
    int m_Minute;
    int m_Second;
    std::string m_Message;
    std::string m_Line;
};

class FormatLogLineTest : public testing::TestWithParam<TimeCase>
{
};

TEST_P(FormatLogLineTest, PrefixesTwoDigitTimeAndEndsWithLineFeed)
{
    // Zeroes the date fields as well, which the test never sets.
    std::tm localTime{};
    localTime.tm_hour = GetParam().m_Hour;
    localTime.tm_min = GetParam().m_Minute;
    localTime.tm_sec = GetParam().m_Second;
    EXPECT_EQ(FormatLogLine(localTime, GetParam().m_Message), GetParam().m_Line);
}

// Second 60 is a valid leap second in std::tm and must be written as it is, not wrapped to 00. An
// empty message still gives a stamp, its space and a line feed.
INSTANTIATE_TEST_SUITE_P(Cases, FormatLogLineTest,
                         testing::Values(TimeCase{9, 5, 3, "ready", "[09:05:03] ready\n"},
                                         TimeCase{0, 0, 0, "", "[00:00:00] \n"},
                                         TimeCase{23, 59, 60, "leap", "[23:59:60] leap\n"},
                                         // The message is text, never a format.
                                         TimeCase{12, 0, 7, "100%d %s", "[12:00:07] 100%d %s\n"}));

TEST(LogWarningTest, DeliversFormattedTimeStampedLineAtWarningLevel)
{
    const cLogCapture capture;
    LogWarning("value %d of \"%s\"", 5, "Seed");
    EXPECT_THAT(capture.Messages(), ElementsAre("value 5 of \"Seed\""));
    EXPECT_THAT(capture.Levels(), ElementsAre(LOG_LEVEL_WARNING));
    // The stamp comes from the real clock, so only its shape can be checked. MatchesRegex must
    // match the whole line, which also rules out text after the line feed.
    EXPECT_THAT(capture.Lines(), ElementsAre(testing::MatchesRegex("\\[[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\] "
                                                                   "value 5 of \"Seed\"\n")));
}

TEST(LogWarningTest, LongMessageArrivesWhole)
{
    const cLogCapture capture;
    const std::string longText(5000, 'w');
    // The "!" comes after the 5000 characters, so a message cut at the end would lose it.
    LogWarning("%s!", longText.c_str());
    EXPECT_THAT(capture.Messages(), ElementsAre(longText + "!"));
}

/** A listener that records its name in a shared journal and then runs an action. */
class cScriptedListener : public cLogListener
{
public:
    // Keeps a reference to the journal, which must outlive the listener.
    cScriptedListener(std::string a_Name, std::vector<std::string>& a_Journal)
        : m_Name(std::move(a_Name)), m_Journal(a_Journal)
    {
    }

    void Receive(std::string a_Line, int a_Level) override
    {
        static_cast<void>(a_Level);
        // Needs a stamped line. In "[12:00:07] one\n" the bracket is at index 9, so the text is
        // taken from index 11 and gives "one\n"; the line feed stays, as the expected journals
        // show.
        m_Journal.push_back(m_Name + ": " + a_Line.substr(a_Line.find(']') + 2));
        if (m_Action)
        {
            // Runs after the journal entry is written, so whatever the action logs is recorded
            // behind the line that caused it. An empty std::function would throw when called,
            // hence the check.
            m_Action();
        }
    }

    std::function<void()> m_Action;

private:
    std::string m_Name;
    std::vector<std::string>& m_Journal;
};

/** Removes the given listeners when the test ends, whatever it left registered. */
class DispatcherTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (auto* listener : {&m_First, &m_Second, &m_Third})
        {
            // The dispatcher was given pointers to members of this fixture, so none may stay
            // registered once the fixture is gone. Removing a listener that is not registered is
            // harmless.
            cLogDispatcher::Get().RemoveListener(listener);
        }
    }

    // Declared before the listeners so that it is built before them and destroyed after them; they
    // hold references to it.
    std::vector<std::string> m_Journal;
    cScriptedListener m_First{"first", m_Journal};
    cScriptedListener m_Second{"second", m_Journal};
    cScriptedListener m_Third{"third", m_Journal};
};

TEST_F(DispatcherTest, CallsListenersInRegistrationOrderAndOnlyWhileRegistered)
{
    auto& dispatcher = cLogDispatcher::Get();
    dispatcher.AddListener(&m_First);
    dispatcher.AddListener(&m_Second);
    dispatcher.AddListener(&m_First); // already registered: still called once
    LogWarning("one");
    dispatcher.RemoveListener(&m_First);
    dispatcher.RemoveListener(&m_Third); // never added: ignored
    LogWarning("two");
    EXPECT_THAT(m_Journal, ElementsAre("first: one\n", "second: one\n", "second: two\n"));
}

TEST_F(DispatcherTest, ListenerMayLogFromWithinReceive)
{
    m_First.m_Action = [this]()
    {
        // Stops the recursion: "outer" makes the journal one entry long and triggers "nested",
        // whose own entry makes it two, so the action then does nothing.
        if (m_Journal.size() == 1)
        {
            LogWarning("nested");
        }
    };
    cLogDispatcher::Get().AddListener(&m_First);
    cLogDispatcher::Get().AddListener(&m_Second);
    LogWarning("outer");
    // The nested line is dispatched completely before the outer one reaches the second listener.
    EXPECT_THAT(m_Journal,
                ElementsAre("first: outer\n", "first: nested\n", "second: nested\n", "second: outer\n"));
}

TEST_F(DispatcherTest, ListenerRemovedDuringDispatchIsNotCalledAnyMore)
{
    // The first listener drops the second while "one" is still being handed out, so the second
    // misses even that line although it was registered when the dispatch began.
    m_First.m_Action = [this]() { cLogDispatcher::Get().RemoveListener(&m_Second); };
    // A listener may also remove itself from inside its own call; it has "one" by then and misses
    // "two".
    m_Third.m_Action = [this]() { cLogDispatcher::Get().RemoveListener(&m_Third); };
    cLogDispatcher::Get().AddListener(&m_First);
    cLogDispatcher::Get().AddListener(&m_Second);
    cLogDispatcher::Get().AddListener(&m_Third);
    LogWarning("one");
    LogWarning("two");
    EXPECT_THAT(m_Journal, ElementsAre("first: one\n", "third: one\n", "first: two\n"));
}

TEST_F(DispatcherTest, ListenerAddedDuringDispatchIsCalledFromTheNextOne)
{
    // Runs for both warnings. The second call adds a listener that is already registered, so "two"
    // still reaches it just once.
    m_First.m_Action = [this]() { cLogDispatcher::Get().AddListener(&m_Second); };
    cLogDispatcher::Get().AddListener(&m_First);
    LogWarning("one");
    LogWarning("two");
    EXPECT_THAT(m_Journal, ElementsAre("first: one\n", "first: two\n", "second: two\n"));
}

TEST(LogCaptureTest, StopsCollectingWhenDestroyed)
{
    const cLogCapture outer;
    {
        const cLogCapture inner;
        LogWarning("both");
        EXPECT_THAT(inner.Messages(), ElementsAre("both"));
    }
    LogWarning("outer only");
    EXPECT_THAT(outer.Messages(), ElementsAre("both", "outer only"));
}

TEST(LogCaptureTest, StripsOnlyARealTimeStamp)
{
    cLogCapture capture;
    cLogDispatcher::Get().Dispatch("plain", LOG_LEVEL_WARNING);
    // Brackets, colons and space are where a stamp has them, but the letters fail the digit test,
    // so only the line feed is removed.
    capture.Receive("[ab:cd:ef] not a stamp\n", 1);
    capture.Receive("no line feed", 1);
    EXPECT_THAT(capture.Messages(), ElementsAre("plain", "[ab:cd:ef] not a stamp", "no line feed"));
    capture.Clear();
    EXPECT_THAT(capture.Messages(), IsEmpty());
}

TEST(RepeatedWarningTest, LogsUpToTheLimitThenSummarisesOnce)
{
    // The limit is 2, so the summary counts the calls beyond it: 3 - 2 = 1 and 1000 - 2 = 998.
    // With 0 or 2 calls nothing was held back and no summary appears.
    const struct
    {
        int m_Warnings;
        std::vector<std::string> m_Messages;
    } cases[] = {
        {0, {}},
        {2, {"bad 0", "bad 1"}},
        {3, {"bad 0", "bad 1", "Bad thing: 1 more warnings of this kind were not shown."}},
        {1000, {"bad 0", "bad 1", "Bad thing: 998 more warnings of this kind were not shown."}},
    };
    for (const auto& testCase : cases)
    {
        // Through the log when given no sink, otherwise through the sink alone.
        for (const bool isSinkGiven : {false, true})
        {
            const cLogCapture capture;
            cWarningCapture sink;
            cRepeatedWarning warning =
                isSinkGiven ? cRepeatedWarning("Bad thing", sink, 2) : cRepeatedWarning("Bad thing", 2);
            for (int index = 0; index < testCase.m_Warnings; ++index)
            {
                warning.Log("bad %d", index);
            }
            warning.LogSummary();
            // The second call must add nothing, as the count was already reported.
            warning.LogSummary();
            EXPECT_EQ(isSinkGiven ? sink.Messages() : capture.Messages(), testCase.m_Messages)
                << testCase.m_Warnings;
            // The channel not in use must stay empty, so a warning sent to both would fail here.
            EXPECT_THAT(isSinkGiven ? capture.Messages() : sink.Messages(), IsEmpty());
        }
    }
}

TEST(WarningSinkTest, LogSinkDispatchesAsLogWarningDoes)
{
    const cLogCapture capture;
    LogWarningSink().WarnFormatted("value %d of \"%s\"", 5, "Seed");
    LogWarning("value %d of \"%s\"", 5, "Seed");
    ASSERT_EQ(capture.Lines().size(), 2u);
    // Compares the messages without stamps, as the clock may move on between the two calls.
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"value 5 of \"Seed\"", "value 5 of \"Seed\""}));
    EXPECT_EQ(capture.Levels(), (std::vector<int>{LOG_LEVEL_WARNING, LOG_LEVEL_WARNING}));
}

} // namespace
