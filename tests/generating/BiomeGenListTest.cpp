/*
 * Checks how a comma-separated text of biomes with optional repeat counts becomes a flat list of
 * ids, and which warnings come out on the way. A probe class opens the protected side of the list
 * base class, and each test parses into a fresh probe and a fresh warning capture. The cases go
 * from single entries and the default list to the two limits, on list length and on entries read,
 * and to the thinning of repeated warnings. Small helpers build the long texts and the long
 * expected logs.
 */
#include "generating/BiomeGenList.h"

#include "support/WarningCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{

/** Exposes the parse result of the list base class. */
class cListProbe : public cBiomeGenList
{
public:
    using cBiomeGenList::ParseBiomeList;

    // Does nothing, since the tests use the probe for parsing alone.
    void GenerateBiomes(int, int, BiomeMap&) override {}

    // Copies the list into a vector, so that it can be compared with the expected ids in one step.
    std::vector<int> List() const { return {m_BiomeList.begin(), m_BiomeList.end()}; }
    // The count is a member of its own beside the list, so the tests check that both agree after
    // parsing.
    int Count() const { return m_BiomeCount; }
};

std::vector<int> DefaultList()
{
    // Copied through iterators, so the result is a vector whatever container holds the defaults.
    return {cBiomeGenList::DefaultBiomeList.begin(), cBiomeGenList::DefaultBiomeList.end()};
}

struct sListCase
{
    const char* m_Text;
    std::vector<int> m_List;
    // Compared in order and in full, so a warning too many fails just like a missing one.
    std::vector<std::string> m_Warnings;
};

void PrintTo(const sListCase& a_Case, std::ostream* a_Out)
{
    *a_Out << '"' << a_Case.m_Text << '"';
}

class ParseBiomeListTest : public testing::TestWithParam<sListCase>
{
protected:
    cWarningCapture m_Log;
    cListProbe m_Probe;
};

TEST_P(ParseBiomeListTest, GivesListAndWarnings)
{
    // The probe is new for each case, so the list holds the outcome of this one parse.
    m_Probe.ParseBiomeList(GetParam().m_Text, m_Log);
    EXPECT_EQ(m_Probe.List(), GetParam().m_List);
    EXPECT_EQ(m_Probe.Count(), static_cast<int>(GetParam().m_List.size()));
    EXPECT_EQ(m_Log.Messages(), GetParam().m_Warnings);
}

// "Ocean:3, Plains, 4:2" gives three times 0, once 1 and twice 4, as names and numbers may be
// mixed. Empty entries vanish silently, and text after a second colon is ignored, so "Plains:3:9"
// repeats three times. A count of zero, a negative one or one that is no number becomes 1 with a
// warning. In "Foo:-1" the count is judged before the name, which fixes the order of the two
// warnings.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParseBiomeListTest,
    testing::Values(sListCase{"Ocean:3, Plains, 4:2", {0, 0, 0, 1, 4, 4}, {}},
                    sListCase{"Ocean,,Plains,", {0, 1}, {}}, sListCase{"Ocean: 2", {0, 0}, {}},
                    sListCase{"Plains:3:9", {1, 1, 1}, {}},
                    sListCase{"Plains:0", {1}, {"Cannot decode biome count: \"0\"; using 1."}},
                    sListCase{"Plains:x", {1}, {"Cannot decode biome count: \"x\"; using 1."}},
                    sListCase{"Desert:2, Foo, 3", {2, 2, 3}, {"Cannot decode biome name: \"Foo\"; skipping"}},
                    sListCase{"Foo:-1, Forest",
                              {4},
                              {"Cannot decode biome count: \"-1\"; using 1.",
                               "Cannot decode biome name: \"Foo\"; skipping"}}));

// The default list steps in whenever no entry yields a biome, whether the text is empty or all its
// names are bad. A blank is accepted before a count but not before the colon: "Ocean: 2" works,
// while "Ocean :2" looks for the name "Ocean " and fails.
INSTANTIATE_TEST_SUITE_P(
    FallBackToDefault, ParseBiomeListTest,
    testing::Values(sListCase{"", DefaultList(), {}}, sListCase{" , ,", DefaultList(), {}},
                    sListCase{"Foo, Bar",
                              DefaultList(),
                              {"Cannot decode biome name: \"Foo\"; skipping",
                               "Cannot decode biome name: \"Bar\"; skipping"}},
                    sListCase{":3", DefaultList(), {"Cannot decode biome name: \"\"; skipping"}},
                    sListCase{
                        "Ocean :2", DefaultList(), {"Cannot decode biome name: \"Ocean \"; skipping"}}));

TEST(DefaultBiomeListTest, HoldsIdsUpTo22WithoutHellAndSky)
{
    std::vector<int> expected;
    // The range 0 to 22 has 23 ids; without 8 and 9 the list must hold 21, in ascending order.
    for (int id = 0; id <= 22; id++)
    {
        if ((id != 8) && (id != 9))
        {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(DefaultList(), expected);
}

// The list length is capped so that a huge repeat count cannot exhaust memory.
struct sCapCase
{
    const char* m_Text;
    // Runs keep the table short where the full list would need 65536 numbers.
    std::vector<std::pair<int, int>> m_Runs; // {biome, repeats} in list order
    std::vector<std::string> m_Warnings;
};

void PrintTo(const sCapCase& a_Case, std::ostream* a_Out)
{
    *a_Out << '"' << a_Case.m_Text << '"';
}

class ListLengthCapTest : public testing::TestWithParam<sCapCase>
{
protected:
    cWarningCapture m_Log;
    cListProbe m_Probe;
};

TEST_P(ListLengthCapTest, CutsTheEntryThatOverflowsAndSkipsTheRest)
{
    m_Probe.ParseBiomeList(GetParam().m_Text, m_Log);
    std::vector<int> expected;
    for (const auto& [biome, repeats] : GetParam().m_Runs)
    {
        // Expands a run, so {1, 65535} followed by {0, 1} becomes 65535 ones and a single zero.
        expected.insert(expected.end(), static_cast<size_t>(repeats), biome);
    }
    EXPECT_EQ(m_Probe.List(), expected);
    EXPECT_EQ(m_Probe.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(m_Log.Messages(), GetParam().m_Warnings);
}

// Exactly 65536 entries fit without a warning, and a count too large for an integer type is cut
// like any other. After 65535 Plains there is room for one of the five Oceans; Desert then meets a
// full list, and parsing ends there, so "Foo:0" gives no warning of its own. Empty entries do not
// trigger the message about a full list. A bad name takes no room, so "Foo:99999999" leaves all of
// it to Plains.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListLengthCapTest,
    testing::Values(
        sCapCase{"Ocean:65536", {{0, 65536}}, {}},
        sCapCase{"Ocean:65537",
                 {{0, 65536}},
                 {"Biome count of \"Ocean:65537\" exceeds the list limit of 65536 entries; using 65536."}},
        sCapCase{"Ocean:99999999999999999999",
                 {{0, 65536}},
                 {"Biome count of \"Ocean:99999999999999999999\" exceeds the list limit of 65536 entries; "
                  "using 65536."}},
        sCapCase{"Plains:65535, Ocean:5, Desert, Foo:0, Forest:2",
                 {{1, 65535}, {0, 1}},
                 {"Biome count of \"Ocean:5\" exceeds the list limit of 65536 entries; using 1.",
                  "Biome list is full at 65536 entries; skipping \"Desert\" and all entries after it."}},
        sCapCase{"Ocean:65536,, Foo",
                 {{0, 65536}},
                 {"Biome list is full at 65536 entries; skipping \"Foo\" and all entries after it."}},
        sCapCase{
            "Foo:99999999, Plains:65536", {{1, 65536}}, {"Cannot decode biome name: \"Foo\"; skipping"}}));

/** a_Count copies of a_Piece joined by commas. */
std::string Repeated(const std::string& a_Piece, int a_Count)
{
    std::string text;
    for (int piece = 0; piece < a_Count; ++piece)
    {
        // The comma after the last copy lets a further entry be appended directly. Where nothing
        // follows, it leaves an empty entry, which the parser ignores.
        text += a_Piece + ",";
    }
    return text;
}

/** a_Count copies of a_Message. */
std::vector<std::string> Copies(const std::string& a_Message, int a_Count)
{
    return std::vector<std::string>(static_cast<size_t>(a_Count), a_Message);
}

/** a_Count pairs of a_First and a_Second, alternating. */
std::vector<std::string> Pairs(const std::string& a_First, const std::string& a_Second, int a_Count)
{
    std::vector<std::string> pairs;
    for (int pair = 0; pair < a_Count; ++pair)
    {
        // Both go in during the same pass, because the parser reports the two warnings of one
        // entry together.
        pairs.push_back(a_First);
        pairs.push_back(a_Second);
    }
    return pairs;
}

/** The vectors one after the other. */
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> a_Parts)
{
    std::vector<std::string> joined;
    // An initializer list gives access to const elements, so the strings are copied out of the
    // parts.
    for (const auto& part : a_Parts)
    {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// The limit is 20 per kind. With 20 bad names there is no closing line; with 21 it reports 1 more.
// The closing lines come after all other warnings, the one for counts before the one for names,
// even if bad names came first in the text.
TEST(RepeatedListWarningsTest, FirstTwentyOfEachKindThenOneLineWithTheRest)
{
    const std::string nameWarning = "Cannot decode biome name: \"Foo\"; skipping";
    const std::string countWarning = "Cannot decode biome count: \"x\"; using 1.";
    const struct
    {
        std::string m_Text;
        std::vector<std::string> m_Warnings;
    } cases[] = {
        {Repeated("Foo", 20), Copies(nameWarning, 20)},
        {Repeated("Foo", 21),
         Joined({Copies(nameWarning, 20),
                 {"Cannot decode biome name: 1 more warnings of this kind were not shown."}})},
        // Each kind has its own limit; tens of thousands of bad entries still give few lines.
        {Repeated("Foo", 60000) + Repeated("Ocean:x", 30),
         Joined({Copies(nameWarning, 20),
                 Copies(countWarning, 20),
                 {"Cannot decode biome count: 10 more warnings of this kind were not shown.",
                  "Cannot decode biome name: 59980 more warnings of this kind were not shown."}})},
        // The count warning of an entry comes before its name warning.
        {Repeated("Foo:x", 22),
         Joined({Pairs("Cannot decode biome count: \"x\"; using 1.",
                       "Cannot decode biome name: \"Foo\"; skipping", 20),
                 {"Cannot decode biome count: 2 more warnings of this kind were not shown.",
                  "Cannot decode biome name: 2 more warnings of this kind were not shown."}})},
    };
    for (const auto& testCase : cases)
    {
        // Log and probe are made anew for each case, so neither warnings nor list entries carry
        // over.
        cWarningCapture log;
        cListProbe probe;
        probe.ParseBiomeList(testCase.m_Text, log);
        // Shows just the start of the text on failure, as some texts have tens of thousands of
        // entries.
        EXPECT_EQ(log.Messages(), testCase.m_Warnings) << testCase.m_Text.substr(0, 40);
    }
}

// A text can be long without filling the list, because bad names add nothing to it. Reading
// therefore also stops after 65536 non-empty entries, good or bad.
TEST(HugeListTextTest, TextIsCutAfterAsManyEntriesAsTheListHolds)
{
    const std::vector<std::string> names = Copies("Cannot decode biome name: \"Foo\"; skipping", 20);
    const std::string cut =
        "Biome list has more than 65536 entries; skipping \"Ocean\" and all entries after it.";
    // The number is what remains after the 20 warnings shown: 65536 bad names leave 65516, and
    // 65535 leave 65515.
    const auto more = [](int a_Count)
    {
        return "Cannot decode biome name: " + std::to_string(a_Count) +
               " more warnings of this kind were not shown.";
    };
    // After 65535 bad names one more entry is still read, so Ocean counts in the second case but
    // is cut when Plains stands before it. In the fourth case Plains:9 is entry 65536 and still
    // adds all nine ids. In the last case both limits are reached at once, and the message about
    // the full list is the one expected.
    const struct
    {
        std::string m_Text;
        std::vector<int> m_List;
        std::vector<std::string> m_Warnings;
    } cases[] = {
        {Repeated("Foo", 65536) + "Ocean", DefaultList(), Joined({names, {cut, more(65516)}})},
        {Repeated("Foo", 65535) + "Ocean", {0}, Joined({names, {more(65515)}})},
        {Repeated("Foo", 65535) + "Plains,Ocean", {1}, Joined({names, {cut, more(65515)}})},
        // Empty entries do not count.
        {Repeated("Foo", 65535) + "Plains:9," + std::string(1000, ',') + " , Ocean", std::vector<int>(9, 1),
         Joined({names, {cut, more(65515)}})},
        {Repeated("Plains", 65536) + "Ocean",
         std::vector<int>(65536, 1),
         {"Biome list is full at 65536 entries; skipping \"Ocean\" and all entries after it."}},
    };
    for (const auto& testCase : cases)
    {
        cWarningCapture log;
        cListProbe probe;
        probe.ParseBiomeList(testCase.m_Text, log);
        EXPECT_EQ(probe.List(), testCase.m_List);
        EXPECT_EQ(log.Messages(), testCase.m_Warnings);
    }
}

TEST(HugeListTextTest, StopsAtTheCapAndSkipsTheRest)
{
    // Megabytes of commas and blanks, then more entries than the list can hold.
    std::string text(4 << 20, ',');
    // The blanks follow the commas without a break and form one huge entry of nothing but blanks,
    // which must count as empty.
    text += std::string(4 << 20, ' ');
    // Ocean leaves room for one id, Plains takes it, and Desert is the first entry to find the
    // list full. The 100000 Forests after it must add neither ids nor warnings.
    text += ",Ocean:65535, Plains, Desert:1000," + Repeated("Forest", 100000);
    cWarningCapture log;
    cListProbe probe;
    probe.ParseBiomeList(text, log);
    // Stops the test on a wrong count, since back() on an empty list would be undefined.
    ASSERT_EQ(probe.Count(), cBiomeGenList::MaxListLength);
    // The last place belongs to Plains, which shows that the entry before the cap was kept.
    EXPECT_EQ(probe.List().back(), 1);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{
                  "Biome list is full at 65536 entries; skipping \"Desert:1000\" and all entries "
                  "after it."}));
}

} // namespace
