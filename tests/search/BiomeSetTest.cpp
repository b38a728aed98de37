/*
 * Pins down how a typed biome list becomes a set, which message refuses a bad one, and how a set
 * answers and prints. The reading tests pass texts to readBiomeList and look at both sides of its
 * result: m_Set holds a value when the text was accepted, m_Error the message when it was refused.
 * setOf builds the expected sets directly, so they do not depend on the reader.
 */
#include "search/BiomeSet.h"

#include <gtest/gtest.h>

using namespace search;

namespace
{

BiomeSet setOf(std::initializer_list<BiomeType> a_Biomes)
{
    BiomeSet set;
    for (const BiomeType biome : a_Biomes)
    {
        set.add(biome);
    }
    return set;
}

} // namespace

TEST(BiomeSetTest, ReadsNamesInAnyCaseAndIdsSeparatedByCommas)
{
    struct Case
    {
        const char* m_Text;
        BiomeSet m_Set;
    };
    // A name and an id of the same biome collapse into one member: "hell,8" gives just biHell.
    // Blanks around an entry are dropped.
    for (const Case& c :
         {Case{"Jungle", setOf({biJungle})}, Case{"jUNGLE", setOf({biJungle})}, Case{"21", setOf({biJungle})},
          Case{"0", setOf({biOcean})}, Case{"Nether", setOf({biHell})}, Case{"hell,8", setOf({biHell})},
          Case{" Jungle , JungleHills,23 ", setOf({biJungle, biJungleHills, biJungleEdge})},
          Case{"135", setOf({static_cast<BiomeType>(135)})}, Case{"MesaPlateauM", setOf({biMesaPlateauM})}})
    {
        const BiomeListReading reading = readBiomeList(c.m_Text);
        // Has to stop the test on a refusal, because the next line dereferences m_Set.
        ASSERT_TRUE(reading.m_Set) << c.m_Text << ": " << reading.m_Error;
        EXPECT_EQ(*reading.m_Set, c.m_Set) << c.m_Text;
    }
}

TEST(BiomeSetTest, RefusesEmptyListsAndEntriesUnknownNamesAndIdsOutsideTheRanges)
{
    struct Case
    {
        const char* m_Text;
        const char* m_Error;
    };
    // 40 falls in the gap between the two id ranges. 99999999999 does not fit 32 bits, yet the
    // message must quote it digit for digit. "-1" and "21abc" are not plain digits, so they are
    // refused as unknown names.
    for (const Case& c :
         {Case{"", "the biome list is empty"}, Case{"  ", "the biome list is empty"},
          Case{"Jungle,", "the biome list \"Jungle,\" has an empty entry"},
          Case{",Jungle", "the biome list \",Jungle\" has an empty entry"},
          Case{"Jungle,,Desert", "the biome list \"Jungle,,Desert\" has an empty entry"},
          Case{"Jungel", "unknown biome \"Jungel\"; close names: Jungle, JungleM"},
          Case{"dessert", "unknown biome \"dessert\"; close names: Desert, DesertM"},
          Case{"Frozen", "unknown biome \"Frozen\"; close names: FrozenOcean, FrozenRiver"},
          Case{"xyzzy", "unknown biome \"xyzzy\" ('biomemap biomes' lists the catalogue)"},
          Case{"21abc", "unknown biome \"21abc\" ('biomemap biomes' lists the catalogue)"},
          Case{"-1", "unknown biome \"-1\" ('biomemap biomes' lists the catalogue)"},
          Case{"40", "biome id 40 is not a catalogue id (0 .. 39 or 129 .. 167)"},
          Case{"99999999999", "biome id 99999999999 is not a catalogue id (0 .. 39 or 129 .. 167)"}})
    {
        const BiomeListReading reading = readBiomeList(c.m_Text);
        EXPECT_FALSE(reading.m_Set) << c.m_Text;
        EXPECT_EQ(reading.m_Error, c.m_Error) << c.m_Text;
    }
}

TEST(BiomeSetTest, MembershipIsFalseForIdsOutsideTheSet)
{
    const BiomeSet set = setOf({biJungle, biMesaPlateauM});
    EXPECT_TRUE(set.contains(biJungle));
    EXPECT_TRUE(set.contains(biMesaPlateauM));
    EXPECT_FALSE(set.contains(biOcean));
    EXPECT_FALSE(set.contains(NoBiome));
    EXPECT_FALSE(set.contains(static_cast<BiomeType>(256)));
    EXPECT_EQ(set.members(), (std::vector<BiomeType>{biJungle, biMesaPlateauM}));
}

TEST(BiomeSetTest, LabelsShowTheFirstNameAndTheId)
{
    EXPECT_EQ(biomeLabel(biJungle), "Jungle (21)");
    EXPECT_EQ(biomeLabel(biHell), "Hell (8)");
    EXPECT_EQ(biomeLabel(static_cast<BiomeType>(135)), "biome 135 (135)");
    // Added in reverse, so the label has to follow the ids and not the order of adding.
    EXPECT_EQ(biomeSetLabel(setOf({biJungleHills, biJungle})), "Jungle (21), JungleHills (22)");
}
