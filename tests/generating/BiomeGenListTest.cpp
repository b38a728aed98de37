#include "generating/BiomeGenList.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/** Exposes the parse result of the list base class. */
class cListProbe : public cBiomeGenList
{
public:
    using cBiomeGenList::ParseBiomeList;

    void GenerateBiomes(int, int, BiomeMap&) override {}

    std::vector<int> List() const { return {m_BiomeList.begin(), m_BiomeList.end()}; }
    int Count() const { return m_BiomeCount; }
};

std::vector<int> DefaultList()
{
    return {cBiomeGenList::DefaultBiomeList.begin(), cBiomeGenList::DefaultBiomeList.end()};
}

struct sListCase
{
    const char* m_Text;
    std::vector<int> m_List;
    std::vector<std::string> m_Warnings;
};

void PrintTo(const sListCase& a_Case, std::ostream* a_Out)
{
    *a_Out << '"' << a_Case.m_Text << '"';
}

class ParseBiomeListTest : public testing::TestWithParam<sListCase>
{
protected:
    cLogCapture m_Log;
    cListProbe m_Probe;
};

TEST_P(ParseBiomeListTest, GivesListAndWarnings)
{
    m_Probe.ParseBiomeList(GetParam().m_Text);
    EXPECT_EQ(m_Probe.List(), GetParam().m_List);
    EXPECT_EQ(m_Probe.Count(), static_cast<int>(GetParam().m_List.size()));
    EXPECT_EQ(m_Log.Messages(), GetParam().m_Warnings);
}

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
    cLogCapture m_Log;
    cListProbe m_Probe;
};

TEST_P(ListLengthCapTest, CutsTheEntryThatOverflowsAndSkipsTheRest)
{
    m_Probe.ParseBiomeList(GetParam().m_Text);
    std::vector<int> expected;
    for (const auto& [biome, repeats] : GetParam().m_Runs)
    {
        expected.insert(expected.end(), static_cast<size_t>(repeats), biome);
    }
    EXPECT_EQ(m_Probe.List(), expected);
    EXPECT_EQ(m_Probe.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(m_Log.Messages(), GetParam().m_Warnings);
}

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

} // namespace
