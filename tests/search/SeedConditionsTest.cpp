/*
 * Feeds condition texts to the reader and checks the outcome: either a filled condition, compared
 * field by field, or no condition and an exact error message. The first test covers the forms with
 * "within", "covers" and "at", the second the errors of those forms, and the last does both for
 * patches and biome counts. The messages are compared in full, so a change of wording in the
 * reader has to be repeated here.
 */
#include "search/SeedConditions.h"

#include <gtest/gtest.h>

using namespace search;

namespace
{

// A text and the fields it must yield. Fields that a form does not use are expected to be 0, such
// as the radius of an "at" condition.
struct ReadCase
{
    const char* m_Text;
    ConditionKind m_Kind;
    std::vector<BiomeType> m_Biomes;
    int m_X;
    int m_Z;
    int m_Radius;
    // The share in hundredths of a percent, which keeps two decimals exact in an int: 20% is 2000,
    // 12.5% is 1250 and 0.05% is 5.
    int m_Share;
};

} // namespace

TEST(SeedConditionsTest, ReadsEveryKind)
{
    // The rows also fix what the reader tolerates: any letter case, extra spaces, spaces around
    // the commas of a biome list, a biome given by its number, and a space before the percent
    // sign. Without "of X,Z" the centre is 0,0. The radius may be 0 or the largest int, and
    // coordinates may use the whole int range.
    const std::vector<ReadCase> cases = {
        {"Jungle within 256", ConditionKind::Within, {biJungle}, 0, 0, 256, 0},
        {"  jungle,JungleHills  WITHIN 0 of -40,17 ",
         ConditionKind::Within,
         {biJungle, biJungleHills},
         -40,
         17,
         0,
         0},
        {"Jungle, JungleHills ,23 within 10",
         ConditionKind::Within,
         {biJungle, biJungleHills, biJungleEdge},
         0,
         0,
         10,
         0},
        {"no Desert within 2147483647 of 0,0", ConditionKind::NoneWithin, {biDesert}, 0, 0, 2147483647, 0},
        {"Ocean covers at least 20% within 300", ConditionKind::CoversAtLeast, {biOcean}, 0, 0, 300, 2000},
        {"Ocean,24 covers at most 12.5 % within 64 of 100,-100",
         ConditionKind::CoversAtMost,
         {biOcean, biDeepOcean},
         100,
         -100,
         64,
         1250},
        {"Ocean covers at least 0.05% within 1", ConditionKind::CoversAtLeast, {biOcean}, 0, 0, 1, 5},
        {"Ocean covers at most 100% within 1", ConditionKind::CoversAtMost, {biOcean}, 0, 0, 1, 10000},
        {"Plains at -2147483648,2147483647", ConditionKind::At, {biPlains}, -2147483648, 2147483647, 0, 0},
    };
    for (const ReadCase& c : cases)
    {
        const ConditionReading reading = readSeedCondition(c.m_Text);
        // Must stop the test on failure, because the next line dereferences the condition.
        ASSERT_TRUE(reading.m_Condition) << c.m_Text << ": " << reading.m_Error;
        const SeedCondition& condition = *reading.m_Condition;
        EXPECT_EQ(condition.m_Kind, c.m_Kind) << c.m_Text;
        EXPECT_EQ(condition.m_Biomes.members(), c.m_Biomes) << c.m_Text;
        EXPECT_EQ(condition.m_X, c.m_X) << c.m_Text;
        EXPECT_EQ(condition.m_Z, c.m_Z) << c.m_Text;
        EXPECT_EQ(condition.m_Radius, c.m_Radius) << c.m_Text;
        EXPECT_EQ(condition.m_Share, c.m_Share) << c.m_Text;
    }
}

// Errors take two shapes. When the text stops too early the message quotes the last word and what
// should follow; otherwise it quotes the offending word, its position counted from 1 and the whole
// text.
TEST(SeedConditionsTest, PointsAtTheWordItCannotRead)
{
    struct Case
    {
        const char* m_Text;
        const char* m_Error;
    };
    // Several rows differ only in why a value is refused. A radius can be no number at all,
    // negative, or beyond the int range, and each has its own message. A share of 120% is read as
    // a number but can never hold, while -1% and 1.234% do not count as shares at all. For "20
    // within" the error points at word 6 and not at the 20, because the percent sign may stand as
    // a word of its own.
    for (const Case& c : {
             Case{"", "the condition is empty"},
             Case{
                 "Jungle",
                 "the condition \"Jungle\" ends after \"Jungle\": expected \"within\", \"covers\" or \"at\""},
             Case{"Jungle withn 256", "cannot read \"withn\" (word 2 of \"Jungle withn 256\"): expected "
                                      "\"within\", \"covers\" or \"at\""},
             Case{"Jungel within 256", "cannot read \"Jungel\" (word 1 of \"Jungel within 256\"): unknown "
                                       "biome \"Jungel\"; close names: Jungle, JungleM"},
             Case{"Jungle within",
                  "the condition \"Jungle within\" ends after \"within\": expected a radius in blocks"},
             Case{"Jungle within far",
                  "cannot read \"far\" (word 3 of \"Jungle within far\"): expected a radius in blocks"},
             Case{"Jungle within -5",
                  "cannot read \"-5\" (word 3 of \"Jungle within -5\"): a negative radius can never hold"},
             Case{"Jungle within 3000000000", "cannot read \"3000000000\" (word 3 of \"Jungle within "
                                              "3000000000\"): the radius is beyond the int range"},
             Case{"Jungle within 5 of",
                  "the condition \"Jungle within 5 of\" ends after \"of\": expected a block X,Z"},
             Case{"Jungle within 5 of 1;2",
                  "cannot read \"1;2\" (word 5 of \"Jungle within 5 of 1;2\"): expected a block X,Z"},
             Case{"Jungle within 5 of 1,3000000000",
                  "cannot read \"1,3000000000\" (word 5 of \"Jungle within 5 of 1,3000000000\"): the block "
                  "is beyond the int range"},
             Case{"Jungle within 5 from 1,2", "cannot read \"from\" (word 4 of \"Jungle within 5 from "
                                              "1,2\"): expected \"of\" or the end of the condition"},
             Case{"Jungle within 5 of 1,2 please", "cannot read \"please\" (word 6 of \"Jungle within 5 of "
                                                   "1,2 please\"): expected the end of the condition"},
             Case{"no Jungle at 1,2", "cannot read \"at\" (word 3 of \"no Jungle at 1,2\"): expected "
                                      "\"within\" (\"no\" goes only with \"within\")"},
             Case{"Ocean covers 20% within 5",
                  "cannot read \"20%\" (word 3 of \"Ocean covers 20% within 5\"): expected \"at\""},
             Case{"Ocean covers at many 20% within 5",
                  "cannot read \"many\" (word 4 of \"Ocean covers at many 20% within 5\"): expected "
                  "\"least\" or \"most\""},
             Case{"Ocean covers at least 120% within 5",
                  "cannot read \"120%\" (word 5 of \"Ocean covers at least 120% within 5\"): a share above "
                  "100% can never hold"},
             Case{"Ocean covers at least -1% within 5",
                  "cannot read \"-1%\" (word 5 of \"Ocean covers at least -1% within 5\"): expected a share "
                  "such as 20% (0 to 100, at most two decimals)"},
             Case{"Ocean covers at least 1.234% within 5",
                  "cannot read \"1.234%\" (word 5 of \"Ocean covers at least 1.234% within 5\"): expected a "
                  "share such as 20% (0 to 100, at most two decimals)"},
             Case{"Ocean covers at least 20 within 5",
                  "cannot read \"within\" (word 6 of \"Ocean covers at least 20 within 5\"): expected \"%\""},
             Case{"Ocean covers at least 20% of 5",
                  "cannot read \"of\" (word 6 of \"Ocean covers at least 20% of 5\"): expected \"within\""},
             Case{"Plains at", "the condition \"Plains at\" ends after \"at\": expected a block X,Z"},
             Case{"Plains at 1,2 within 5", "cannot read \"within\" (word 4 of \"Plains at 1,2 within 5\"): "
                                            "expected the end of the condition"},
         })
    {
        const ConditionReading reading = readSeedCondition(c.m_Text);
        // A failed reading must leave the condition empty as well as carry the message, since
        // callers decide by the condition whether the text was read.
        EXPECT_FALSE(reading.m_Condition) << c.m_Text;
        EXPECT_EQ(reading.m_Error, c.m_Error) << c.m_Text;
    }
}

// Covers the two forms that carry an amount: the least area of a patch in blocks, and the least
// number of distinct biomes.
TEST(SeedConditionsTest, ReadsPatchesAndBiomeCounts)
{
    const ConditionReading patch =
        readSeedCondition("Jungle,JungleHills PATCH of at least 4096 within 300 of 8,-8");
    ASSERT_TRUE(patch.m_Condition) << patch.m_Error;
    EXPECT_EQ(patch.m_Condition->m_Kind, ConditionKind::Patch);
    EXPECT_EQ(patch.m_Condition->m_Biomes.members(), (std::vector<BiomeType>{biJungle, biJungleHills}));
    EXPECT_EQ(patch.m_Condition->m_Amount, 4096);
    EXPECT_EQ(patch.m_Condition->m_Radius, 300);
    EXPECT_EQ(patch.m_Condition->m_X, 8);
    EXPECT_EQ(patch.m_Condition->m_Z, -8);
    // 256 is the largest number of biomes accepted, as the 257 in the error rows below shows. The
    // text is read even though a radius of 0 leaves a single column, so the reader does not weigh
    // the amount against the radius.
    const ConditionReading variety = readSeedCondition("at least 256 biomes within 0");
    ASSERT_TRUE(variety.m_Condition) << variety.m_Error;
    // This form names no biomes, so the amount and the radius are what is checked.
    EXPECT_EQ(variety.m_Condition->m_Kind, ConditionKind::Variety);
    EXPECT_EQ(variety.m_Condition->m_Amount, 256);
    EXPECT_EQ(variety.m_Condition->m_Radius, 0);

    struct Case
    {
        const char* m_Text;
        const char* m_Error;
    };
    // A negative area is refused as not being an area, unlike a negative radius, which has a
    // message of its own. "within" is required, so a patch text that ends after its area is an
    // error and gets no default radius. The word after the biome count must be exactly "biomes",
    // even the singular being refused.
    for (const Case& c : {
             Case{"Jungle patch at least 5 within 9",
                  "cannot read \"at\" (word 3 of \"Jungle patch at least 5 within 9\"): expected \"of\""},
             Case{"Jungle patch of at least -5 within 9",
                  "cannot read \"-5\" (word 6 of \"Jungle patch of at "
                  "least -5 within 9\"): expected an area in blocks"},
             Case{"Jungle patch of at least 3000000000 within 9",
                  "cannot read \"3000000000\" (word 6 of \"Jungle patch of at least 3000000000 within 9\"): "
                  "an "
                  "area in blocks is beyond the int range"},
             Case{"Jungle patch of at least 5",
                  "the condition \"Jungle patch of at least 5\" ends after \"5\": "
                  "expected \"within\""},
             Case{"Jungel patch of at least 5 within 9",
                  "cannot read \"Jungel\" (word 1 of \"Jungel patch of "
                  "at least 5 within 9\"): unknown biome \"Jungel\"; close "
                  "names: Jungle, JungleM"},
             Case{"at least 257 biomes within 9",
                  "cannot read \"257\" (word 3 of \"at least 257 biomes within "
                  "9\"): at most 256 distinct biomes can occur"},
             Case{"at least 3 biome within 9",
                  "cannot read \"biome\" (word 4 of \"at least 3 biome within 9\"): expected \"biomes\""},
             Case{"at least 3 biomes within -9", "cannot read \"-9\" (word 6 of \"at least 3 biomes within "
                                                 "-9\"): a negative radius can never hold"},
         })
    {
        // The same reader takes every form, so these errors follow the same two shapes and word
        // counting as those of the other conditions.
        const ConditionReading reading = readSeedCondition(c.m_Text);
        EXPECT_FALSE(reading.m_Condition) << c.m_Text;
        EXPECT_EQ(reading.m_Error, c.m_Error) << c.m_Text;
    }
}
