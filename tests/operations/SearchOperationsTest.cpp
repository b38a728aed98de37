// The search operations on opened worlds: find on any number of threads, seeds with and without
// a seed-independent kind, and the conditions read for them.

#include "operations/FindOperation.h"
#include "operations/SeedsOperation.h"
#include "support/ToolTesting.h"

#include <climits>

namespace
{

// Each call loads the example anew, so no two tests share a World.
World openExample(const std::string& a_Name)
{
    const auto settings = loadExample(a_Name);
    EXPECT_TRUE(settings);
    return World(*settings);
}

TEST(FindOperationTest, GivesTheSameResultsOnEveryThreadCountAndSeed)
{
    World world = openExample("multistepmap");
    FindBiomeRequest request;
    request.m_Search.m_Biomes = *search::readBiomeList("MushroomIsland,MushroomShore").m_Set;
    request.m_Search.m_Step = 4;
    request.m_Search.m_Count = 3;
    request.m_Search.m_MinGap = 300;
    ASSERT_EQ(request.problem(), "");
    WorldGenerators fileSeed(world);
    // This first run, made before m_Threads is set, is the reference. The finds are compared as a
    // whole, so five threads must give the same places in the same order.
    const search::FindOutcome single = findBiome(request, fileSeed);
    ASSERT_EQ(single.m_Found.size(), 3u);
    EXPECT_TRUE(single.m_Complete);
    request.m_Threads = 5;
    EXPECT_EQ(findBiome(request, fileSeed).m_Found, single.m_Found);

    // The seed belongs to the generators and not to the world, so one World serves both maps.
    WorldGenerators otherSeed(world, 4242);
    EXPECT_NE(findBiome(request, otherSeed).m_Found, single.m_Found) << "another seed, another map";
    request.m_Search.m_Step = 0;
    EXPECT_EQ(request.problem(), "the step must be at least 1");
}

TEST(SeedsOperationTest, ScansTheWorldsSettingsWithEachSeed)
{
    search::SeedScanRequest conditions;
    std::string error;
    ASSERT_TRUE(readSeedConditions({"Jungle within 100", "no Ocean within 40"}, conditions, error)) << error;
    // The first phrase is good and the second is misspelt, so the reading fails halfway. The two
    // conditions read before must survive it, with nothing replaced or added.
    EXPECT_FALSE(readSeedConditions({"Jungle within 100", "Jungle withn 5"}, conditions, error));
    EXPECT_EQ(
        error,
        "cannot read \"withn\" (word 2 of \"Jungle withn 5\"): expected \"within\", \"covers\" or \"at\"");
    ASSERT_EQ(conditions.m_Conditions.size(), 2u) << "a failed reading leaves the conditions as they were";

    SeedsRequest request;
    request.m_Scan.m_Conditions = conditions.m_Conditions;
    request.m_Scan.m_Expression = conditions.m_Expression;
    // Both ends are scanned, so -30 to 30 makes 61 seeds, zero among them.
    request.m_Scan.m_FirstSeed = -30;
    request.m_Scan.m_LastSeed = 30;
    ASSERT_EQ(request.problem(), "");
    World world = openExample("multistepmap");
    // The scan takes its source as const, so it can build generators for a seed but cannot take
    // from the stock or give back to it.
    const WorldGenerators generators(world);
    std::vector<int> seeds;
    const search::SeedScanOutcome outcome = findSeeds(
        request, generators, [&](const search::SeedMatch& a_Match) { seeds.push_back(a_Match.m_Seed); });
    EXPECT_TRUE(outcome.m_Complete);
    EXPECT_EQ(outcome.m_SeedsChecked, 61u);
    // Some seeds must match and some must not. With no match the loop below would check nothing,
    // and with 61 the conditions would have ruled nothing out.
    ASSERT_FALSE(seeds.empty());
    ASSERT_LT(seeds.size(), 61u);
    for (const int seed : seeds)
    {
        // Each match holds in the world with that seed, checked through the finder.
        FindBiomeRequest find;
        // The finder repeats the first condition, Jungle within 100, on a world opened afresh with
        // the seed of the match.
        find.m_Search.m_Biomes = *search::readBiomeList("Jungle").m_Set;
        find.m_Search.m_Step = 8;
        find.m_Search.m_MaxRadius = 100;
        World copy = openExample("multistepmap");
        WorldGenerators seeded(copy, seed);
        EXPECT_FALSE(findBiome(find, seeded).m_Found.empty()) << "seed " << seed;
    }
}

TEST(SeedsOperationTest, SeedIndependentWorldsMatchEverySeedOrNone)
{
    World world = openExample("constant");
    const WorldGenerators generators(world);
    ASSERT_TRUE(world.seedIndependent());
    EXPECT_FALSE(openExample("voronoi").seedIndependent());
    SeedsRequest request;
    std::string error;
    ASSERT_TRUE(
        readSeedConditions({"Ocean,Plains,Desert,Jungle,Forest,Taiga within 10"}, request.m_Scan, error));
    // The range holds all 4294967296 seeds, far too many to try one by one in a test. The first
    // scan can end at its limit of 4, with the lowest seeds in ascending order.
    request.m_Scan.m_FirstSeed = INT_MIN;
    request.m_Scan.m_LastSeed = INT_MAX;
    request.m_Scan.m_Limit = 4;
    std::vector<int> seeds;
    findSeeds(request, generators,
              [&](const search::SeedMatch& a_Match) { seeds.push_back(a_Match.m_Seed); });
    // The example is Jungle everywhere.
    EXPECT_EQ(seeds, (std::vector<int>{INT_MIN, INT_MIN + 1, INT_MIN + 2, INT_MIN + 3}));
    // Turned round, the condition fails for this world whatever the seed, so the limit is never
    // reached. The scan must still report the whole range as complete, which takes one answer
    // standing for all seeds.
    request.m_Scan.m_Conditions[0].m_Kind = search::ConditionKind::NoneWithin;
    seeds.clear();
    const search::SeedScanOutcome outcome = findSeeds(
        request, generators, [&](const search::SeedMatch& a_Match) { seeds.push_back(a_Match.m_Seed); });
    EXPECT_TRUE(seeds.empty());
    EXPECT_TRUE(outcome.m_Complete);
}

} // namespace
