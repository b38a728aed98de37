// The finder against brute force over small discs, for several generators, steps, starts, counts and
// gaps; its ties, limits and budgets; and the same results on every number of threads.

#include "search/NearestBiome.h"

#include "FakeSampler.h"
#include "SearchTesting.h"
#include "search/GeneratorSampler.h"

#include <algorithm>
#include <limits>
#include <map>

using namespace search;
using search_testing::FakeSampler;

namespace
{

/** The results by their definition: every candidate of the disc in (distance, Z, X) order, each match
taken when it keeps the gap to those taken before. */
std::vector<FoundColumn> bruteForce(cBiomeGen& a_Generator, const FindRequest& a_Request)
{
    std::vector<FoundColumn> candidates;
    // Held as long long so that the loop bounds and the squares below are computed in 64 bits,
    // since adding the radius to a start near the int limits would overflow an int.
    const long long radius = a_Request.m_MaxRadius;
    // Keeps each generated chunk under its (chunk X, chunk Z) pair, so a chunk is generated once
    // although up to 256 columns of the disc read from it.
    std::map<std::pair<int, int>, BiomeMap> chunks;
    for (long long z = a_Request.m_FromZ - radius; z <= a_Request.m_FromZ + radius; ++z)
    {
        for (long long x = a_Request.m_FromX - radius; x <= a_Request.m_FromX + radius; ++x)
        {
            const long long dx = x - a_Request.m_FromX;
            const long long dz = z - a_Request.m_FromZ;
            // Candidates are multiples of the step in world coordinates, not offsets from the
            // start. The remainder test also works below zero, since the remainder is 0 exactly
            // for multiples: -8 % 8 is 0 and -5 % 8 is -5. A column at exactly the radius still
            // belongs to the disc.
            if ((x % a_Request.m_Step != 0) || (z % a_Request.m_Step != 0) ||
                (dx * dx + dz * dz > radius * radius))
            {
                continue;
            }
            // Division that rounds down, as plain division would put columns -15 to -1 into chunk
            // 0. For x = -1 this gives -(16 / 16) = -1, for x = -16 it gives -(31 / 16) = -1, and
            // for x = -17 it gives -(32 / 16) = -2.
            const int chunkX = static_cast<int>((x >= 0) ? x / 16 : -((-x + 15) / 16));
            const int chunkZ = static_cast<int>((z >= 0) ? z / 16 : -((-z + 15) / 16));
            auto chunk = chunks.find({chunkX, chunkZ});
            if (chunk == chunks.end())
            {
                chunk = chunks.emplace(std::make_pair(chunkX, chunkZ), BiomeMap()).first;
                a_Generator.GenerateBiomes(chunkX, chunkZ, chunk->second);
            }
            // The offsets inside the chunk run from 0 to 15 on both axes, X varying fastest. For x
            // = -1 in chunk -1 the offset is -1 + 16 = 15.
            const BiomeType biome =
                chunk->second[static_cast<std::size_t>((x - 16 * chunkX) + 16 * (z - 16 * chunkZ))];
            if (a_Request.m_Biomes.contains(biome))
            {
                candidates.push_back({static_cast<int>(x), static_cast<int>(z), biome,
                                      static_cast<std::uint64_t>(dx * dx + dz * dz)});
            }
        }
    }
    // No two candidates share both Z and X, so this key leaves no equal elements and the unstable
    // std::sort still gives one definite order.
    std::sort(candidates.begin(), candidates.end(),
              [](const FoundColumn& a_A, const FoundColumn& a_B)
              {
                  return std::make_tuple(a_A.m_DistanceSquared, a_A.m_Z, a_A.m_X) <
                         std::make_tuple(a_B.m_DistanceSquared, a_B.m_Z, a_B.m_X);
              });
    std::vector<FoundColumn> found;
    const long long gap = a_Request.m_MinGap;
    for (const FoundColumn& candidate : candidates)
    {
        // The gap is measured to the columns already taken, not to rejected ones, so a rejected
        // match does not block the ones behind it. With nothing taken yet all_of is true, which
        // means the nearest match is accepted whatever the gap. A distance equal to the gap is
        // enough.
        const bool keepsGap = std::all_of(found.begin(), found.end(),
                                          [&](const FoundColumn& a_Earlier)
                                          {
                                              const long long dx = candidate.m_X - a_Earlier.m_X;
                                              const long long dz = candidate.m_Z - a_Earlier.m_Z;
                                              return dx * dx + dz * dz >= gap * gap;
                                          });
        if (keepsGap && (found.size() < static_cast<std::size_t>(a_Request.m_Count)))
        {
            found.push_back(candidate);
        }
    }
    return found;
}

/** The finder's results on a_Threads threads, each with its own generator. */
std::vector<FoundColumn> find(const std::string& a_Folder, const FindRequest& a_Request,
                              std::size_t a_Threads)
{
    // The generators and samplers are owned here and the finder gets plain pointers. The
    // declaration order matters: locals are destroyed in reverse, so the samplers go before the
    // generators they were built on. Growing the vectors moves the unique_ptrs but not the
    // objects, which keeps the addresses already collected valid.
    std::vector<std::unique_ptr<cBiomeGen>> generators;
    std::vector<std::unique_ptr<GeneratorSampler>> samplers;
    std::vector<ColumnSampler*> pointers;
    for (std::size_t k = 0; k < a_Threads; ++k)
    {
        generators.push_back(search_testing::exampleGenerator(a_Folder));
        samplers.push_back(std::make_unique<GeneratorSampler>(*generators.back()));
        pointers.push_back(samplers.back().get());
    }
    const FindOutcome outcome = findNearest(a_Request, pointers);
    // No budget or stop signal is passed, so the search has no reason to end early. The check does
    // not abort, and the results are still returned for comparison.
    EXPECT_TRUE(outcome.m_Complete);
    return outcome.m_Found;
}

BiomeSet setOf(std::initializer_list<BiomeType> a_Biomes)
{
    BiomeSet set;
    for (const BiomeType biome : a_Biomes)
    {
        set.add(biome);
    }
    return set;
}

// Lists each column as "X,Z (squared distance)" for failure messages, where the order of the
// results and their ties can be read directly.
std::string describe(const std::vector<FoundColumn>& a_Found)
{
    std::string text;
    for (const FoundColumn& found : a_Found)
    {
        text += std::to_string(found.m_X) + "," + std::to_string(found.m_Z) + " (" +
                std::to_string(found.m_DistanceSquared) + ") ";
    }
    return text;
}

// One request for the comparison with brute force. The start need not be a multiple of the step,
// and a gap of 0 lets neighbouring columns both count.
struct ExactCase
{
    const char* m_Folder;
    int m_FromX;
    int m_FromZ;
    int m_Radius;
    int m_Step;
    int m_Count;
    int m_Gap;
};

} // namespace

// Runs the same request through brute force and through the finder on 1, 3 and 8 threads and
// demands identical lists, including order and squared distances. The discs stay small because
// brute force visits every column in the square around them.
TEST(NearestBiomeTest, MatchesBruteForceForEveryKindStepStartCountAndGap)
{
    // The rows mix positive and negative starts with starts off the step's grid, such as -517 with
    // step 3. In the last row candidates are at least 64 blocks apart, so its gap of 1 excludes
    // nothing, while in the first row a gap of 40 at step 1 rejects many neighbours.
    const std::vector<ExactCase> cases = {
        {"multistepmap", 0, 0, 160, 1, 3, 40},
        {"multistepmap", -517, 301, 150, 3, 4, 30},
        {"twolevel", 0, 0, 200, 8, 5, 50},
        {"voronoi", 1234, -987, 170, 1, 6, 0},
        {"distortedvoronoi", -40, -40, 180, 5, 4, 64},
        {"twolevel", -3, 7, 250, 16, 8, 20},
        {"checkerboard", 5, 5, 120, 1, 10, 17},
        {"multistepmap", 99, -99, 300, 64, 3, 1},
    };
    for (const ExactCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_Folder << " from " << c.m_FromX << "," << c.m_FromZ
                                        << " radius " << c.m_Radius << " step " << c.m_Step);
        const std::unique_ptr<cBiomeGen> reference = search_testing::exampleGenerator(c.m_Folder);
        // Look for the biomes of two columns of the disc, so that there are matches to find.
        const BiomeType first =
            search_testing::biomeAt(*reference, c.m_FromX + c.m_Radius / 2, c.m_FromZ - c.m_Radius / 3);
        const BiomeType second =
            search_testing::biomeAt(*reference, c.m_FromX - c.m_Radius / 3, c.m_FromZ + c.m_Radius / 2);
        FindRequest request;
        request.m_Biomes = setOf({first, second});
        request.m_FromX = c.m_FromX;
        request.m_FromZ = c.m_FromZ;
        request.m_MaxRadius = c.m_Radius;
        request.m_Step = c.m_Step;
        request.m_Count = c.m_Count;
        request.m_MinGap = c.m_Gap;
        ASSERT_EQ(request.validate(), "");
        const std::vector<FoundColumn> expected = bruteForce(*reference, request);
        // Without this a finder that returns nothing would pass on a row where nothing matches,
        // and the row would prove nothing.
        ASSERT_FALSE(expected.empty());
        for (const std::size_t threads : {1u, 3u, 8u})
        {
            const std::vector<FoundColumn> found = find(c.m_Folder, request, threads);
            EXPECT_EQ(found, expected)
                << threads << " threads: " << describe(found) << "\nexpected " << describe(expected);
        }
    }
}

// Covers both ways of coming back with too few results: no column matches at all, or the gap rules
// out every column after the first. Both must still count as complete searches, which find()
// checks.
TEST(NearestBiomeTest, FindsNothingWhenNoCandidateWithinTheRadiusMatches)
{
    // The constant example is one biome everywhere; any other is nowhere.
    const std::unique_ptr<cBiomeGen> reference = search_testing::exampleGenerator("constant");
    const BiomeType everywhere = search_testing::biomeAt(*reference, 0, 0);
    FindRequest request;
    // Picks a biome that differs from the one the constant generator gives, whichever that is.
    request.m_Biomes = setOf({everywhere == biOcean ? biJungle : biOcean});
    request.m_MaxRadius = 300;
    request.m_Step = 2;
    EXPECT_TRUE(find("constant", request, 2).empty());

    // The start is itself a candidate at distance 0, so it is taken first. Four results are asked
    // for, so the finder has to go through the rest of the disc and then return just the one.
    request.m_Biomes = setOf({everywhere});
    request.m_Count = 4;
    request.m_MinGap = 1000;
    EXPECT_EQ(find("constant", request, 2), (std::vector<FoundColumn>{{0, 0, everywhere, 0}}))
        << "no second column lies 1000 blocks from the first within 300 blocks";
}

TEST(NearestBiomeTest, TiesGoToTheSmallerZThenTheSmallerX)
{
    // Matches on the circle of radius 5 around the start: 12 columns at the same distance.
    const auto onCircle = [](int a_X, int a_Z)
    {
        // The squared distance is 25 for (0, 5) and (3, 4) with their sign changes and swaps,
        // which makes 4 + 8 = 12 columns around the start at 100,-50.
        const long long dx = a_X - 100;
        const long long dz = a_Z + 50;
        return (dx * dx + dz * dz == 25) ? biJungle : biOcean;
    };
    FindRequest request;
    request.m_Biomes = setOf({biJungle});
    request.m_FromX = 100;
    request.m_FromZ = -50;
    request.m_Count = 12;
    request.m_MinGap = 0;
    // Rows go by rising Z, then rising X: the offset -5 in Z has only X 100, the offset -4 has 97
    // and 103, and so on down to Z -45.
    const std::vector<FoundColumn> expected = {
        {100, -55, biJungle, 25}, {97, -54, biJungle, 25},  {103, -54, biJungle, 25},
        {96, -53, biJungle, 25},  {104, -53, biJungle, 25}, {95, -50, biJungle, 25},
        {105, -50, biJungle, 25}, {96, -47, biJungle, 25},  {104, -47, biJungle, 25},
        {97, -46, biJungle, 25},  {103, -46, biJungle, 25}, {100, -45, biJungle, 25}};
    for (const std::size_t threads : {1u, 4u, 16u})
    {
        std::vector<std::unique_ptr<FakeSampler>> samplers;
        std::vector<ColumnSampler*> pointers;
        for (std::size_t k = 0; k < threads; ++k)
        {
            samplers.push_back(std::make_unique<FakeSampler>(onCircle));
            pointers.push_back(samplers.back().get());
        }
        EXPECT_EQ(findNearest(request, pointers).m_Found, expected) << threads << " threads";
        // With a single result wanted, the first match a thread comes across may not be the right
        // one. The finder has to settle the tie among all 12 before it answers, so the result
        // stays 100,-55 on any of these thread counts.
        request.m_Count = 1;
        EXPECT_EQ(findNearest(request, pointers).m_Found, (std::vector<FoundColumn>{expected[0]}));
        // The request is shared by all rounds of the loop, so the count goes back to 12 for the
        // next number of threads.
        request.m_Count = 12;
    }
}

TEST(NearestBiomeTest, StepsTakeMultiplesOfTheStepAlsoAtNegativeCoordinates)
{
    // Everything matches: the nearest candidate is the nearest multiple of the step on each axis.
    FakeSampler sampler([](int, int) { return biJungle; });
    FindRequest request;
    request.m_Biomes = setOf({biJungle});
    struct Case
    {
        int m_FromX;
        int m_FromZ;
        int m_Step;
        int m_X;
        int m_Z;
    };
    // From -5 with step 8 the multiples -8 and 0 are 3 and 5 blocks away, so -8 wins; from -3 it
    // is 0. From -4 both are 4 away on each axis, and the tie rule picks the smaller Z and X,
    // giving -8,-8. In the last row the disc reaches down to X -2147483600, just 48 above the
    // smallest int, so rounding to the step must not overflow.
    for (const Case& c : {Case{-5, -5, 8, -8, -8}, Case{-3, 3, 8, 0, 0}, Case{-4, -4, 8, -8, -8},
                          Case{-13, 21, 10, -10, 20}, Case{-2147483000, 7, 1000, -2147483000, 0}})
    {
        request.m_FromX = c.m_FromX;
        request.m_FromZ = c.m_FromZ;
        request.m_Step = c.m_Step;
        request.m_MaxRadius = 600;
        ASSERT_EQ(request.validate(), "");
        const std::vector<FoundColumn> found = findNearest(request, {&sampler}).m_Found;
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].m_X, c.m_X) << c.m_FromX << "," << c.m_FromZ << " step " << c.m_Step;
        EXPECT_EQ(found[0].m_Z, c.m_Z) << c.m_FromX << "," << c.m_FromZ << " step " << c.m_Step;
    }
}

// Places the disc so that it touches the last and the first int exactly. A loop that counts one
// past the edge in int arithmetic would overflow here.
TEST(NearestBiomeTest, ReachesTheIntLimitsWithoutLeavingThem)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    // Only the last column line in X and the first in Z match, so a result proves that the very
    // edge was sampled.
    FakeSampler sampler([](int a_X, int a_Z) { return ((a_X == Max) || (a_Z == Min)) ? biJungle : biOcean; });
    FindRequest request;
    request.m_Biomes = setOf({biJungle});
    request.m_FromX = Max - 100;
    request.m_FromZ = Min + 101;
    request.m_MaxRadius = 99;
    EXPECT_TRUE(findNearest(request, {&sampler}).m_Found.empty()) << "the edges lie 100 and 101 blocks away";
    // From Max - 100 a radius of 101 would need the block Max + 1, so validate() must refuse it
    // while 100 passes.
    request.m_MaxRadius = 101;
    EXPECT_NE(request.validate(), "") << "the disc would reach past the last int";
    request.m_MaxRadius = 100;
    ASSERT_EQ(request.validate(), "");
    std::vector<FoundColumn> found = findNearest(request, {&sampler}).m_Found;
    // At radius 100 the disc meets X = Max in a single column, the one straight across from the
    // start. In Z it stops at Min + 1, one short of the other edge.
    EXPECT_EQ(found, (std::vector<FoundColumn>{{Max, Min + 101, biJungle, 10000}}));

    // Now the lower Z edge is the one touched, with a step of 4. Min is -2^31 and so a multiple of
    // 4, which makes 0,Min a candidate exactly 100 blocks away.
    request.m_FromX = 0;
    request.m_FromZ = Min + 100;
    request.m_Step = 4;
    ASSERT_EQ(request.validate(), "");
    found = findNearest(request, {&sampler}).m_Found;
    EXPECT_EQ(found, (std::vector<FoundColumn>{{0, Min, biJungle, 10000}}));
}

TEST(NearestBiomeTest, CostFollowsTheDistanceFoundNotTheRadius)
{
    // A single match 2000 blocks away; the search may sample little more than the disc up to it.
    FakeSampler sampler([](int a_X, int a_Z)
                        { return ((a_X == 1200) && (a_Z == -1600)) ? biJungle : biOcean; });
    FindRequest request;
    request.m_Biomes = setOf({biJungle});
    // The radius is a thousand times the distance of the match. A search whose work grew with the
    // radius would face about 1.26e13 columns and not finish in reasonable time.
    request.m_MaxRadius = 2000000;
    const FindOutcome outcome = findNearest(request, {&sampler});
    ASSERT_EQ(outcome.m_Found.size(), 1u);
    // 1200^2 + 1600^2 = 1440000 + 2560000 = 4000000, the square of 2000.
    EXPECT_EQ(outcome.m_Found[0].m_DistanceSquared, 4000000u);
    const double disc = 3.14159265 * 2000.0 * 2000.0;
    // The disc up to the match has about 12.57 million columns, and the 1.3 leaves room for
    // sampling in whole regions that stick out past its rim.
    EXPECT_LE(static_cast<double>(outcome.m_ColumnsSampled), 1.3 * disc);
    // The count in the outcome has to agree with the sampler's own, otherwise the bound above
    // would be checked against a wrong figure.
    EXPECT_EQ(outcome.m_ColumnsSampled, sampler.columns());
}

TEST(NearestBiomeTest, BudgetsAndCancellingStopTheSearchAndSaySo)
{
    FakeSampler sampler([](int a_X, int) { return (a_X == 5000) ? biJungle : biOcean; });
    FindRequest request;
    request.m_Biomes = setOf({biJungle});
    request.m_Count = 2;
    SearchBudget budget;
    // 100000 columns fill a disc of radius 178 or so, far short of the nearest match at X 5000, so
    // this run must end incomplete and empty.
    budget.m_MaxColumns = 100000;
    FindOutcome outcome = findNearest(request, {&sampler}, {}, budget);
    EXPECT_FALSE(outcome.m_Complete);
    EXPECT_TRUE(outcome.m_Found.empty());
    EXPECT_LE(outcome.m_ColumnsSampled, budget.m_MaxColumns);

    StopSource cancel;
    // The stop is requested before the search starts, so the finder has to notice it without
    // having found anything.
    cancel.requestStop();
    JobControl job;
    job.m_Stop = StopToken(cancel);
    outcome = findNearest(request, {&sampler}, job);
    EXPECT_FALSE(outcome.m_Complete);

    // A budget large enough for the first result but not the second keeps the first.
    budget.m_MaxColumns = 200000000;
    request.m_MinGap = 1;
    // The disc up to X 5000 has about 78.5 million columns, so 200 million are enough for this run
    // to complete with both results.
    outcome = findNearest(request, {&sampler}, {}, budget);
    EXPECT_TRUE(outcome.m_Complete);
    ASSERT_EQ(outcome.m_Found.size(), 2u);
    EXPECT_EQ(outcome.m_Found[0].m_X, 5000);
    EXPECT_EQ(outcome.m_Found[0].m_Z, 0);
    // 5000,-1 and 5000,1 are equally far from the start, and the smaller Z wins. Its distance of 1
    // to the first result just meets the gap of 1.
    EXPECT_EQ(outcome.m_Found[1].m_Z, -1);
}

TEST(NearestBiomeTest, RefusesRequestsThatCannotBeSearched)
{
    FindRequest valid;
    valid.m_Biomes = setOf({biJungle});
    ASSERT_EQ(valid.validate(), "");
    struct Case
    {
        // Applied to a fresh copy of the valid request, so each row breaks one field and the error
        // can come from that field alone.
        std::function<void(FindRequest&)> m_Change;
        const char* m_Error;
    };
    // The two range errors name the largest radius that would fit. From X 2147480000 there are
    // 2147483647 - 2147480000 = 3647 blocks to the last int, and from the smallest int in Z there
    // is no room below, hence 0. The counts 0 and 10001 lie just outside the accepted range.
    const std::vector<Case> cases = {
        {[](FindRequest& a_R) { a_R.m_Biomes = BiomeSet(); }, "the biome list is empty"},
        {[](FindRequest& a_R) { a_R.m_Count = 0; }, "the count must be 1 to 10000"},
        {[](FindRequest& a_R) { a_R.m_Count = 10001; }, "the count must be 1 to 10000"},
        {[](FindRequest& a_R) { a_R.m_MinGap = -1; }, "the minimum gap cannot be negative"},
        {[](FindRequest& a_R) { a_R.m_Step = 0; }, "the step must be at least 1"},
        {[](FindRequest& a_R) { a_R.m_MaxRadius = -5; }, "the maximum radius cannot be negative"},
        {[](FindRequest& a_R) { a_R.m_FromX = 2147480000; },
         "a radius of 100000 around 2147480000,0 leaves the int range of block coordinates (at most 3647 "
         "fits)"},
        {[](FindRequest& a_R) { a_R.m_FromZ = std::numeric_limits<int>::min(); },
         "a radius of 100000 around 0,-2147483648 leaves the int range of block coordinates (at most 0 "
         "fits)"},
    };
    for (const Case& c : cases)
    {
        FindRequest request = valid;
        c.m_Change(request);
        EXPECT_EQ(request.validate(), c.m_Error);
    }
}
