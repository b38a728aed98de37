/*
 * Compares the text and JSON forms of found columns, search outcomes, seed scans and seed matches
 * with exact strings. Outcomes and evidence are filled in by hand, so no generator or search runs
 * and the formatting is tested alone. Conditions are the exception: they are read from text by the
 * condition reader, and each piece of evidence refers to its condition by its index in the
 * request.
 */
#include "search/SearchOutput.h"

#include <gtest/gtest.h>

using namespace search;

namespace
{

// Dereferences the reading without a check, so it must be given text that the reader accepts.
SeedCondition condition(const char* a_Text)
{
    return *readSeedCondition(a_Text).m_Condition;
}

} // namespace

TEST(SearchOutputTest, FoundColumnsAsTextAndJson)
{
    // 1234^2 + 567^2 = 1844245; its root is 1358.03.
    const FoundColumn found{1234, -567, biJungle, 1844245};
    // The chunk is rounded down on both axes: 1234 / 16 is 77.1 and gives 77, while -567 / 16 is
    // -35.4 and gives -36.
    EXPECT_EQ(foundText(found), "Jungle (21) at X 1234, Z -567: 1358 blocks away (chunk 77, -36)");
    EXPECT_EQ(foundJson(found),
              "{\"x\": 1234, \"z\": -567, \"distance\": 1358, \"distance_squared\": 1844245, "
              "\"biome\": 21, \"name\": \"Jungle\", \"chunk_x\": 77, \"chunk_z\": -36}");
    // 257 is 1^2 + 16^2 and its root 16.03 is shown as 16. Blocks -1 and -16 are the two ends of
    // chunk -1, so both axes must give -1.
    EXPECT_EQ(foundText({-1, -16, biHell, 257}), "Hell (8) at X -1, Z -16: 16 blocks away (chunk -1, -1)");
}

TEST(SearchOutputTest, FindOutcomesAsJson)
{
    FindOutcome outcome;
    // A fresh outcome counts as complete, and its empty result list is still written.
    EXPECT_EQ(findOutcomeJson(outcome), "{\"results\": [], \"complete\": true}");
    outcome.m_Found = {{3, 4, biJungle, 25}, {-5, 12, biPlains, 169}};
    outcome.m_Complete = false;
    const std::string results = "{\"results\": [" + foundJson(outcome.m_Found[0]) + ", " +
                                foundJson(outcome.m_Found[1]) + "], \"complete\": false";
    EXPECT_EQ(findOutcomeJson(outcome), results + "}");
    // The radius appears in the JSON only when the caller passes one.
    EXPECT_EQ(findOutcomeJson(outcome, 2048), results + ", \"radius\": 2048}");
}

TEST(SearchOutputTest, SeedScanSummaryNamesTheNextSeedOnlyWhenABudgetStoppedTheScan)
{
    SeedScanRequest request;
    request.m_FirstSeed = -10;
    request.m_LastSeed = 89;
    // 40 seeds checked from -10 on are -10 to 29, so the scan would go on at -10 + 40 = 30.
    SeedScanOutcome outcome{40, 3, false, false};
    EXPECT_EQ(seedScanSummaryJson(request, outcome),
              "{\"checked\": 40, \"matches\": 3, \"complete\": false, \"next\": 30}");
    outcome.m_Complete = true;
    EXPECT_EQ(seedScanSummaryJson(request, outcome),
              "{\"checked\": 40, \"matches\": 3, \"complete\": true, \"next\": null}");
    // The range -10 to 89 has 100 seeds. All are checked, so although the outcome is marked
    // incomplete there is no seed left to name and next is null.
    outcome = {100, 0, false, false};
    EXPECT_EQ(seedScanSummaryJson(request, outcome),
              "{\"checked\": 100, \"matches\": 0, \"complete\": false, \"next\": null}");
}

TEST(SearchOutputTest, SeedMatchesShowTheEvidenceOfEveryCondition)
{
    SeedScanRequest request;
    request.m_Conditions = {condition("Jungle within 256"),
                            condition("no Desert,DesertHills within 100 of 5,-5"),
                            condition("Ocean covers at least 20% within 64"), condition("Plains at 7,8")};
    SeedMatch match{-123456, {}};
    // The numbers are the biome, X, Z, squared distance, matching columns, sampled columns and the
    // index of the condition. 40^2 + 188^2 = 36944, whose root 192.2 is shown as 192.
    match.m_Evidence.push_back({biJungle, 40, -188, 40 * 40 + 188 * 188, 1, 3217, 0});
    match.m_Evidence.push_back({NoBiome, 0, 0, 0, 0, 481, 1});
    // 53 of 197 columns are 26.904%, written with two decimals as 26.90.
    match.m_Evidence.push_back({NoBiome, 0, 0, 0, 53, 197, 2});
    match.m_Evidence.push_back({biPlains, 7, 8, 0, 1, 1, 3});
    EXPECT_EQ(seedMatchText(request, match), "seed -123456: Jungle (21) at X 40, Z -188 (192 blocks); no "
                                             "Desert (2), DesertHills (17) within 100 of 5,-5 "
                                             "(481 columns); Ocean (0) covers 26.90% within 64 of 0,0 (53 of "
                                             "197 columns); Plains (1) at X 7, Z 8");
    EXPECT_EQ(seedMatchJson(request, match),
              "{\"seed\": -123456, \"conditions\": ["
              "{\"condition\": \"Jungle within 256\", \"biome\": 21, \"name\": \"Jungle\", \"x\": 40, \"z\": "
              "-188, \"distance\": 192}, "
              "{\"condition\": \"no Desert,DesertHills within 100 of 5,-5\", \"matching\": 0, \"columns\": "
              "481, \"percent\": 0.00}, "
              "{\"condition\": \"Ocean covers at least 20% within 64\", \"matching\": 53, \"columns\": 197, "
              "\"percent\": 26.90}, "
              "{\"condition\": \"Plains at 7,8\", \"biome\": 1, \"name\": \"Plains\", \"x\": 7, \"z\": 8}]}");
}

TEST(SearchOutputTest, DecidingConditionsShowWhatWasFoundAndWhetherTheyHeld)
{
    SeedScanRequest request;
    // With a step of 4 each sampled column stands for 4 * 4 = 16 blocks, so the patch of 45
    // columns further down is reported as 720 blocks.
    request.m_Step = 4;
    request.m_Conditions = {condition("Jungle within 64"),
                            condition("no Ocean within 32 of 8,8"),
                            condition("Plains at 1,2"),
                            condition("Jungle,JungleHills patch of at least 640 within 300"),
                            condition("at least 5 biomes within 50"),
                            condition("Desert patch of at least 16 within 20")};
    SeedMatch match{7, {}};
    // Listed out of term order on purpose: each piece names its own condition.
    match.m_Evidence.push_back({NoBiome, 0, 0, 0, 0, 197, 0, false});
    // The trailing false marks a condition that did not hold. The output then shows what was found
    // instead: here an Ocean column that breaks the "no Ocean" condition, 8 blocks from its centre
    // 8,8. In the JSON "holds" is written only for such failed conditions.
    match.m_Evidence.push_back({biOcean, 16, 8, 64, 1, 49, 1, false});
    match.m_Evidence.push_back({biForest, 1, 2, 0, 1, 1, 2, false});
    match.m_Evidence.push_back({biJungleHills, -40, 24, 0, 45, 4421, 3});
    match.m_Evidence.push_back({NoBiome, 0, 0, 0, 6, 493, 4});
    // A patch condition without a single matching column has no place to report, so the JSON
    // leaves out the biome and the coordinates, and the text says "no patch".
    match.m_Evidence.push_back({NoBiome, 0, 0, 0, 0, 81, 5, false});
    EXPECT_EQ(seedMatchText(request, match),
              "seed 7: no Jungle (21) within 64 of 0,0 (197 columns); Ocean (0) at X 16, Z 8 (8 blocks); "
              "Forest (4) at X 1, Z 2; largest patch 720 blocks of Jungle (21), JungleHills (22) within 300 "
              "of 0,0, JungleHills (22) at X -40, Z 24 (45 of 4421 columns); 6 biomes within 50 of 0,0 (493 "
              "columns); no patch of Desert (2) within 20 of 0,0 (81 columns)");
    EXPECT_EQ(seedMatchJson(request, match),
              "{\"seed\": 7, \"conditions\": ["
              "{\"condition\": \"Jungle within 64\", \"holds\": false, \"matching\": 0, \"columns\": 197, "
              "\"percent\": 0.00}, "
              "{\"condition\": \"no Ocean within 32 of 8,8\", \"holds\": false, \"biome\": 0, \"name\": "
              "\"Ocean\", \"x\": 16, \"z\": 8, \"distance\": 8}, "
              "{\"condition\": \"Plains at 1,2\", \"holds\": false, \"biome\": 4, \"name\": \"Forest\", "
              "\"x\": 1, \"z\": 2}, "
              "{\"condition\": \"Jungle,JungleHills patch of at least 640 within 300\", \"area\": 720, "
              "\"patch_columns\": 45, \"biome\": 22, \"name\": \"JungleHills\", \"x\": -40, \"z\": 24, "
              "\"columns\": 4421}, "
              "{\"condition\": \"at least 5 biomes within 50\", \"biomes\": 6, \"columns\": 493}, "
              "{\"condition\": \"Desert patch of at least 16 within 20\", \"holds\": false, \"area\": 0, "
              "\"patch_columns\": 0, \"columns\": 81}]}");
}

TEST(SearchOutputTest, JsonStringsEscapeQuotesBackslashesAndControls)
{
    EXPECT_EQ(jsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
}
