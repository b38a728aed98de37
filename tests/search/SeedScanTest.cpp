// The seed scan against brute force over small discs for several kinds and every kind of condition;
// the same output for every thread count and shard split; limits, budgets and refused requests.

#include "search/SeedScan.h"

#include "SearchTesting.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <ostream>
#include <set>

using namespace search;

namespace search
{

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SeedMatch. It is used when a comparison of matches fails, in place of a dump of raw bytes.
void PrintTo(const SeedMatch& a_Match, std::ostream* a_Out)
{
    *a_Out << "seed " << a_Match.m_Seed << ":";
    for (const ConditionEvidence& evidence : a_Match.m_Evidence)
    {
        *a_Out << " [biome " << evidence.m_Biome << " at " << evidence.m_X << "," << evidence.m_Z << " d2 "
               << evidence.m_DistanceSquared << ", " << evidence.m_Matching << " of " << evidence.m_Columns
               << "]";
    }
}

} // namespace search

namespace
{

// Reads one condition for a test. It uses EXPECT rather than ASSERT because the fatal macros need
// a function returning void; after a failed reading the test goes on with a default condition,
// already marked as failed.
SeedCondition condition(const std::string& a_Text)
{
    const ConditionReading reading = readSeedCondition(a_Text);
    EXPECT_TRUE(reading.m_Condition) << a_Text << ": " << reading.m_Error;
    return reading.m_Condition.value_or(SeedCondition());
}

/** Builds generators of an example's settings, from one reading of the file. */
GeneratorBuilder builderOf(const std::string& a_Folder)
{
    // The file is read once here and captured by value, so the builder stays usable after this
    // function returns.
    const cIniFile settings = search_testing::exampleSettings(a_Folder);
    return [settings](int a_Seed)
    {
        // Each call works on its own copy, so whatever the set-up of one generator writes there
        // cannot reach the next seed or another thread.
        cIniFile copy = settings;
        // This result is dropped: scan() tells scanSeeds by the folder's name whether the world
        // depends on the seed.
        bool seedIndependent = false;
        return BiomeGenFromIni(copy, a_Seed, seedIndependent);
    };
}

/** Whether a condition holds for one generator by its definition, and the evidence that shows it. */
struct TermAnswer
{
    bool m_Holds = false;
    ConditionEvidence m_Evidence;
};

/** The largest group of the matching columns (keyed by Z, then X) joined one step apart along X or Z;
ties go to the group whose first column in that order comes first. Sets the size and that column. */
void largestPatch(const std::map<std::pair<long long, long long>, BiomeType>& a_Matching, long long a_Step,
                  ConditionEvidence& a_Evidence)
{
    // Shared by all starts, so each column is counted in one group. The map is walked by Z, then
    // X, so the start that opens a group is that group's first column.
    std::set<std::pair<long long, long long>> seen;
    for (const auto& [start, biome] : a_Matching)
    {
        // The column was already reached from an earlier start.
        if (!seen.insert(start).second)
        {
            continue;
        }
        std::uint64_t size = 0;
        std::vector<std::pair<long long, long long>> pending{start};
        while (!pending.empty())
        {
            const auto [z, x] = pending.back();
            pending.pop_back();
            ++size;
            // Only the four side neighbours join. At step 8, matches at (z 0, x 0), (0, 8) and (8,
            // 8) form one group of 3 reported at 0,0, while (16, 16) touches (8, 8) only
            // diagonally and is a group of its own.
            for (const auto& next : {std::pair(z, x - a_Step), std::pair(z, x + a_Step),
                                     std::pair(z - a_Step, x), std::pair(z + a_Step, x)})
            {
                // Columns are marked when queued, not when taken off. Otherwise a column with two
                // queued neighbours could be queued twice and the size would come out too large.
                if ((a_Matching.count(next) != 0) && seen.insert(next).second)
                {
                    pending.push_back(next);
                }
            }
        }
        // The strict comparison leaves a tie with the earlier group. It needs m_Matching to start
        // at 0, which the caller sees to. A group may mix several listed biomes; the one reported
        // is that of its first column.
        if (size > a_Evidence.m_Matching)
        {
            a_Evidence.m_Matching = size;
            a_Evidence.m_Biome = biome;
            a_Evidence.m_X = static_cast<int>(start.second);
            a_Evidence.m_Z = static_cast<int>(start.first);
        }
    }
}

// Answers one condition straight from its definition. The disc is sampled in full whatever the
// kind, gathering nearest match, counts, distinct biomes and matching columns together; the switch
// at the end then picks what the kind needs. Evidence is filled in for failing conditions too,
// since a failing term can be what decides a "not".
TermAnswer bruteForce(cBiomeGen& a_Generator, const SeedCondition& a_Condition, int a_Step)
{
    TermAnswer answer;
    ConditionEvidence& evidence = answer.m_Evidence;
    // A single position is sampled exactly where it was asked for, even off the grid: 13,-7 is
    // valid at step 16.
    if (a_Condition.m_Kind == ConditionKind::At)
    {
        evidence.m_Biome = search_testing::biomeAt(a_Generator, a_Condition.m_X, a_Condition.m_Z);
        evidence.m_X = a_Condition.m_X;
        evidence.m_Z = a_Condition.m_Z;
        evidence.m_Matching = 1;
        evidence.m_Columns = 1;
        answer.m_Holds = a_Condition.m_Biomes.contains(evidence.m_Biome);
        return answer;
    }
    // Wide arithmetic keeps the centre plus radius and the squares below from overflowing int.
    const long long radius = a_Condition.m_Radius;
    bool found = false;
    std::set<BiomeType> distinct;
    std::map<std::pair<long long, long long>, BiomeType> matching;
    for (long long z = a_Condition.m_Z - radius; z <= a_Condition.m_Z + radius; ++z)
    {
        for (long long x = a_Condition.m_X - radius; x <= a_Condition.m_X + radius; ++x)
        {
            const long long dx = x - a_Condition.m_X;
            const long long dz = z - a_Condition.m_Z;
            const std::uint64_t distance = static_cast<std::uint64_t>(dx * dx + dz * dz);
            // The grid is anchored at multiples of the step in world coordinates, not at the
            // centre, and the rim counts as inside. At step 8, radius 79 around 16,-8 spans x from
            // -63 to 95, so the columns tried are -56 to 88. With centre 0,0, column 48,64 lies at
            // exactly 80: radius 80 takes it in and 79 does not. The remainder of a negative
            // multiple is 0 as well, so the test works on both sides of zero.
            if ((x % a_Step != 0) || (z % a_Step != 0) ||
                (distance > static_cast<std::uint64_t>(radius * radius)))
            {
                continue;
            }
            ++evidence.m_Columns;
            const BiomeType biome =
                search_testing::biomeAt(a_Generator, static_cast<int>(x), static_cast<int>(z));
            // Counted before the filter on listed biomes, because a variety condition looks at
            // every biome in the disc.
            distinct.insert(biome);
            if (!a_Condition.m_Biomes.contains(biome))
            {
                continue;
            }
            ++evidence.m_Matching;
            // Kept for the patch search, which needs the positions and relies on the map's order
            // by Z, then X.
            matching[{z, x}] = biome;
            // Rows run from the smaller Z, and each row from the smaller X: the first at a distance wins
            // ties.
            if (!found || (distance < evidence.m_DistanceSquared))
            {
                found = true;
                evidence.m_Biome = biome;
                evidence.m_X = static_cast<int>(x);
                evidence.m_Z = static_cast<int>(z);
                evidence.m_DistanceSquared = distance;
            }
        }
    }
    const std::uint64_t share = static_cast<std::uint64_t>(a_Condition.m_Share);
    const std::uint64_t cell = static_cast<std::uint64_t>(a_Step) * static_cast<std::uint64_t>(a_Step);
    // A match found under NoneWithin keeps its position as well: it is the column that makes the
    // condition fail, and so the evidence when a "not" stands in front.
    const bool nearest = found && ((a_Condition.m_Kind == ConditionKind::Within) ||
                                   (a_Condition.m_Kind == ConditionKind::NoneWithin));
    if (!nearest)
    {
        // Everything but a biome found within shows counts only.
        const ConditionEvidence counts = evidence;
        // Starting from fresh evidence clears the biome, position and distance that the sampling
        // loop recorded for the nearest match.
        evidence = ConditionEvidence();
        evidence.m_Matching = counts.m_Matching;
        evidence.m_Columns = counts.m_Columns;
    }
    switch (a_Condition.m_Kind)
    {
    case ConditionKind::Within:
    case ConditionKind::NoneWithin:
        if (nearest)
        {
            // One column settles the matter, so the evidence shows 1 however many matched;
            // m_Columns still counts the whole disc.
            evidence.m_Matching = 1;
        }
        // Within holds when something was found, NoneWithin when nothing was.
        answer.m_Holds = found == (a_Condition.m_Kind == ConditionKind::Within);
        break;
    case ConditionKind::CoversAtLeast:
        // Both sides are multiplied out instead of divided, so the comparison is exact. With a
        // share of 30% and 10 columns, 3 matches give equality, which holds here and for "at most"
        // alike. A share of 0 holds even without a match.
        answer.m_Holds = evidence.m_Matching * SeedCondition::WholeShare >= share * evidence.m_Columns;
        break;
    case ConditionKind::CoversAtMost:
        answer.m_Holds = evidence.m_Matching * SeedCondition::WholeShare <= share * evidence.m_Columns;
        break;
    case ConditionKind::Patch:
        // The total of matching columns must go first: no group can be larger than it, so
        // largestPatch would never record one.
        evidence.m_Matching = 0;
        largestPatch(matching, a_Step, evidence);
        // Each column stands for a square of step by step blocks. At step 8 that is 64 blocks, so
        // an amount of 3200 needs 50 joined columns; at step 4 an amount of 400 needs 25. An
        // amount of 0 holds with no match at all.
        answer.m_Holds = evidence.m_Matching * cell >= static_cast<std::uint64_t>(a_Condition.m_Amount);
        break;
    case ConditionKind::Variety:
        // For this kind the evidence carries the number of different biomes instead of a number of
        // columns.
        evidence.m_Matching = distinct.size();
        answer.m_Holds = distinct.size() >= static_cast<std::size_t>(a_Condition.m_Amount);
        break;
    // Answered by the early return above; listed so that the switch names this kind too.
    case ConditionKind::At:
        break;
    }
    return answer;
}

/** The value of a node from the answers of every condition; adds the conditions that decide it: every
child of an "and" that holds or an "or" that fails, else the first child written with the node's value. */
bool decideNode(const ConditionExpression& a_Expression, std::size_t a_Node,
                const std::vector<TermAnswer>& a_Answers, std::vector<std::size_t>* a_Deciding)
{
    const ConditionNode& node = a_Expression.m_Nodes[a_Node];
    switch (node.m_Kind)
    {
    case ConditionNode::Kind::Term:
        // Without a list the call only works out the value, which lets the parent look at a child
        // before deciding whether it belongs to the evidence.
        if (a_Deciding != nullptr)
        {
            a_Deciding->push_back(node.m_Term);
        }
        return a_Answers[node.m_Term].m_Holds;
    case ConditionNode::Kind::Not:
        // The value flips but the deciding terms stay the same. "not (A or B)" holds when the "or"
        // fails, so both A and B are added, each with its own failing evidence.
        return !decideNode(a_Expression, node.m_Children.front(), a_Answers, a_Deciding);
    case ConditionNode::Kind::All:
    case ConditionNode::Kind::Any:
        break;
    }
    // This flag serves as the value an empty node would have and as the value that takes every
    // child to establish: true for "and", false for "or". A single child that differs from it
    // turns the result around.
    const bool all = node.m_Kind == ConditionNode::Kind::All;
    bool value = all;
    for (const std::size_t child : node.m_Children)
    {
        if (decideNode(a_Expression, child, a_Answers, nullptr) != all)
        {
            value = !all;
        }
    }
    for (const std::size_t child : node.m_Children)
    {
        const bool childValue = decideNode(a_Expression, child, a_Answers, nullptr);
        // The value needed every child, so each adds its own deciding terms, in the order written.
        if (value == all)
        {
            decideNode(a_Expression, child, a_Answers, a_Deciding);
        }
        else if (childValue == value)
        {
            // One child is enough, and the first written is taken so that the evidence has a
            // single right answer. For "A or B" with A failing and B holding, A is passed over and
            // B alone is added.
            decideNode(a_Expression, child, a_Answers, a_Deciding);
            break;
        }
    }
    return value;
}

// The expected matches for the whole seed range, in rising order. The request's limit and shard
// are not looked at, so it serves as the reference for merged shards.
std::vector<SeedMatch> bruteForce(const std::string& a_Folder, const SeedScanRequest& a_Request)
{
    std::vector<SeedMatch> matches;
    const GeneratorBuilder build = builderOf(a_Folder);
    const ConditionExpression expression = a_Request.expression();
    // The counter is wider than int because a range may end at 2147483647, where an int could not
    // step past the last seed.
    for (long long seed = a_Request.m_FirstSeed; seed <= a_Request.m_LastSeed; ++seed)
    {
        const std::unique_ptr<cBiomeGen> generator = build(static_cast<int>(seed));
        std::vector<TermAnswer> answers;
        for (std::size_t k = 0; k < a_Request.m_Conditions.size(); ++k)
        {
            answers.push_back(bruteForce(*generator, a_Request.m_Conditions[k], a_Request.m_Step));
            // The index and the outcome are filled in here, as the function for one condition does
            // not know its place in the request.
            answers.back().m_Evidence.m_Term = k;
            answers.back().m_Evidence.m_Holds = answers.back().m_Holds;
        }
        // Evidence follows the order in which decideNode added the terms, not the order of
        // m_Conditions as such, and terms that decided nothing are left out.
        std::vector<std::size_t> deciding;
        if (decideNode(expression, expression.m_Root, answers, &deciding))
        {
            SeedMatch match{static_cast<int>(seed), {}};
            for (const std::size_t term : deciding)
            {
                match.m_Evidence.push_back(answers[term].m_Evidence);
            }
            matches.push_back(match);
        }
    }
    return matches;
}

// Runs the scan under test and collects its matches as they are reported. They are not sorted, so
// comparing the result with an expected list also checks the order of reporting.
std::vector<SeedMatch> scan(const std::string& a_Folder, const SeedScanRequest& a_Request,
                            std::size_t a_Threads, SeedScanOutcome* a_Outcome = nullptr,
                            const JobControl& a_Job = {}, const SeedScanBudget& a_Budget = {})
{
    EXPECT_EQ(a_Request.validate(), "");
    std::vector<SeedMatch> matches;
    const SeedScanOutcome outcome = scanSeeds(
        a_Request, builderOf(a_Folder), a_Folder == "constant", a_Threads,
        [&](const SeedMatch& a_Match) { matches.push_back(a_Match); }, a_Job, a_Budget);
    if (a_Outcome != nullptr)
    {
        *a_Outcome = outcome;
    }
    return matches;
}

std::string seedsOf(const std::vector<SeedMatch>& a_Matches)
{
    std::string text;
    for (const SeedMatch& match : a_Matches)
    {
        text += std::to_string(match.m_Seed) + " ";
    }
    return text;
}

// Both seed bounds are inclusive. At least one condition is required, since the test's name and
// trace use the first.
struct ScanCase
{
    const char* m_Folder;
    std::vector<const char*> m_Conditions;
    int m_Step;
    int m_FirstSeed;
    int m_LastSeed;
};

/** Names a case in the test's name: its world, step, seeds and first condition. */
void PrintTo(const ScanCase& a_Case, std::ostream* a_Out)
{
    *a_Out << a_Case.m_Folder << " step " << a_Case.m_Step << " seeds " << a_Case.m_FirstSeed << ":"
           << a_Case.m_LastSeed << " where " << a_Case.m_Conditions.front();
}

} // namespace

// Each case is a test of its own, so that the slow sanitizer builds run them side by side.
const std::vector<ScanCase> BruteForceCases = {
    {"multistepmap", {"Jungle within 120"}, 8, -20, 19},
    // Many units of work, handed out to more threads than there are units at a time.
    {"multistepmap", {"Jungle within 60"}, 8, -61, 58},
    {"multistepmap", {"Ocean covers at least 30% within 100 of 200,-50", "no Desert within 60"}, 4, 0, 29},
    {"voronoi", {"Plains,Desert within 90 of -300,40", "Ocean covers at most 25.5% within 70"}, 8, 100, 139},
    {"twolevel",
     {"no Ocean,DeepOcean within 80", "Jungle,Forest,Plains at 13,-7"},
     16,
     2147483620,
     2147483647},
    {"distortedvoronoi",
     {"Desert within 100", "Ocean covers at least 10% within 50 of 7,7"},
     5,
     -2147483648,
     -2147483618},
    // The operators, with terms that hold and fail both ways, and the new forms, each with a radius
    // whose disc has columns on its rim and one just short of it.
    {"multistepmap", {"Jungle within 64 or MushroomIsland,Ocean at 0,0"}, 8, 0, 99},
    {"multistepmap",
     {"not Ocean within 48 and (Plains within 40 or Forest covers at least 30% within 48)"},
     8,
     0,
     99},
    {"multistepmap", {"not (Ocean at 8,8 or Desert within 64) or not not Jungle at 0,0"}, 8, 0, 99},
    {"voronoi", {"Plains,Forest patch of at least 3200 within 80"}, 8, 0, 99},
    {"voronoi", {"Plains,Forest patch of at least 3200 within 79 of 16,-8"}, 8, 0, 99},
    {"twolevel",
     {"Ocean,DeepOcean patch of at least 1 within 40 or Plains patch of at least 400 within 40"},
     4,
     0,
     99},
    {"multistepmap", {"at least 3 biomes within 96", "not at least 5 biomes within 95 of -20,10"}, 8, 0, 99},
    {"distortedvoronoi",
     {"at least 2 biomes within 60 and not Ocean patch of at least 640 within 60"},
     4,
     0,
     99},
    // Terms of biomes the generator cannot make, decided without sampling, of every kind; shares
    // and areas of 0 hold all the same.
    {"multistepmap",
     {"Jungle within 64 and no Hell within 48 and Sky covers at most 0% within 40",
      "Hell within 40 or Mesa at 0,0 or Sky covers at least 1% within 30 or Hell patch of at least 1 "
      "within "
      "30 or Jungle at 0,0"},
     8,
     0,
     99},
    {"twolevel",
     {"River covers at least 0% within 30 and Beach patch of at least 0 within 30 and Ocean within 60"},
     8,
     0,
     99},
    {"voronoi", {"not Hell,Sky within 50 and Plains within 40"}, 8, 0, 99},
};

class SeedScanBruteForceTest : public testing::TestWithParam<ScanCase>
{
};

TEST_P(SeedScanBruteForceTest, MatchesBruteForceOnEveryThreadCountAndShardSplit)
{
    const ScanCase& c = GetParam();
    SeedScanRequest request;
    ASSERT_EQ(readConditionExpressions(std::vector<std::string>(c.m_Conditions.begin(), c.m_Conditions.end()),
                                       request.m_Conditions, request.m_Expression),
              "");
    request.m_Step = c.m_Step;
    request.m_FirstSeed = c.m_FirstSeed;
    request.m_LastSeed = c.m_LastSeed;
    SCOPED_TRACE(testing::Message() << c.m_Folder << " " << c.m_Conditions.front() << " step " << c.m_Step);
    const std::vector<SeedMatch> expected = bruteForce(c.m_Folder, request);
    // A case must have both a match and a miss, or a scan that accepts or rejects everything could
    // pass it. For seeds -20 to 19 that means 1 to 39 matches out of 40. When changing a case,
    // keep this true.
    ASSERT_FALSE(expected.empty()) << "a case should have matches";
    ASSERT_LT(expected.size(),
              static_cast<std::size_t>(c.m_LastSeed - static_cast<long long>(c.m_FirstSeed) + 1))
        << "and seeds that do not match";
    for (const std::size_t threads : {1u, 3u, 8u, 16u})
    {
        // The streamed message is evaluated only on failure, so the second scan in it costs
        // nothing when the lists agree.
        EXPECT_EQ(scan(c.m_Folder, request, threads), expected)
            << threads << " threads: " << seedsOf(scan(c.m_Folder, request, threads)) << "\nexpected "
            << seedsOf(expected);
    }
    std::vector<SeedMatch> merged;
    // Set only after the unsharded runs above, because the request is reused from here on.
    request.m_ShardCount = 3;
    for (int shard = 0; shard < 3; ++shard)
    {
        request.m_ShardIndex = shard;
        for (const SeedMatch& match : scan(c.m_Folder, request, 2))
        {
            // Shards take turns through the range, counted from the first seed and not from zero.
            // With a first seed of -20 and 3 shards, shard 1 gets -19, -16, -13 and so on.
            EXPECT_EQ((static_cast<long long>(match.m_Seed) - c.m_FirstSeed) % 3, shard) << match.m_Seed;
            merged.push_back(match);
        }
    }
    // The shards interleave, so joining them one after another leaves the seeds out of order. No
    // seed belongs to two shards, so sorting by seed alone gives a definite order; a seed reported
    // twice would still show as a difference in length.
    std::sort(merged.begin(), merged.end(),
              [](const SeedMatch& a_A, const SeedMatch& a_B) { return a_A.m_Seed < a_B.m_Seed; });
    EXPECT_EQ(merged, expected) << "merged shards: " << seedsOf(merged);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeedScanBruteForceTest, testing::ValuesIn(BruteForceCases));

TEST(SeedScanTest, LimitKeepsTheSmallestMatchingSeeds)
{
    SeedScanRequest request;
    request.m_Conditions = {condition("Jungle within 120")};
    request.m_FirstSeed = -20;
    request.m_LastSeed = 200;
    const std::vector<SeedMatch> all = scan("multistepmap", request, 4);
    // One match more than the limit set below, so that the limit really cuts something off. It
    // also keeps the iterator all.begin() + 3 in range.
    ASSERT_GE(all.size(), 4u);
    request.m_Limit = 3;
    SeedScanOutcome outcome;
    for (const std::size_t threads : {1u, 6u})
    {
        EXPECT_EQ(scan("multistepmap", request, threads, &outcome),
                  std::vector<SeedMatch>(all.begin(), all.begin() + 3));
        EXPECT_TRUE(outcome.m_LimitReached);
        // Stopping at the limit counts as a complete scan, unlike stopping on a budget.
        EXPECT_TRUE(outcome.m_Complete);
        EXPECT_EQ(outcome.m_Matches, 3u);
        // Seeds are counted from -20 up to and including the third match: if that were seed 5, the
        // count would be 26. It must be the same for 6 threads, so work done past the last match
        // kept may not show.
        EXPECT_EQ(outcome.m_SeedsChecked,
                  static_cast<std::uint64_t>(static_cast<long long>(all[2].m_Seed) + 20 + 1));
    }
}

TEST(SeedScanTest, SeedIndependentWorldsAreCheckedOnceForEverySeed)
{
    SeedScanRequest request;
    // The biome is asked of the generator and written into the condition by number, so the test
    // does not depend on which one the example uses.
    const BiomeType everywhere = search_testing::biomeAt(*search_testing::exampleGenerator("constant"), 0, 0);
    request.m_Conditions = {
        condition(std::to_string(static_cast<int>(everywhere)) + " covers at least 100% within 50")};
    // Ten seeds ending at the largest int. Shard 1 of 2 takes INT_MAX - 8, - 6, - 4, - 2 and
    // INT_MAX itself, hence the 5 matches, and the scan has to finish without stepping past the
    // end.
    request.m_FirstSeed = INT_MAX - 9;
    request.m_LastSeed = INT_MAX;
    request.m_ShardCount = 2;
    request.m_ShardIndex = 1;
    const std::vector<SeedMatch> matches = scan("constant", request, 4);
    ASSERT_EQ(matches.size(), 5u);
    for (std::size_t k = 0; k < matches.size(); ++k)
    {
        EXPECT_EQ(matches[k].m_Seed, INT_MAX - 8 + 2 * static_cast<int>(k));
        EXPECT_EQ(matches[k].m_Evidence, matches[0].m_Evidence);
    }
    // The opposite condition must fail for every seed, showing that a single negative answer is
    // also applied to the whole range.
    request.m_Conditions = {condition("no " + std::to_string(static_cast<int>(everywhere)) + " within 5")};
    EXPECT_TRUE(scan("constant", request, 4).empty());
}

TEST(SeedScanTest, TermsOfBiomesThatCannotOccurAreDecidedWithoutSampling)
{
    // Plains everywhere while claiming only Desert: a term that believes the claim has not sampled.
    class PlainsClaimingDesert : public cBiomeGen
    {
    public:
        void GenerateBiomes(int, int, BiomeMap& a_BiomeMap) override { a_BiomeMap.fill(biPlains); }
        // The false claim is what makes the shortcut visible: sampling would find Plains at every
        // column, so any answer that denies Plains must have come from this set.
        BiomeIdSet PossibleBiomes() const override { return BiomeIdSet().set(biDesert); }
    };
    const GeneratorBuilder build = [](int) { return std::make_unique<PlainsClaimingDesert>(); };
    // Ten seeds are scanned per case, so a condition that holds gives 10 matches and one that
    // fails gives 0. Every expectation but the last is the opposite of what sampling would give.
    const struct
    {
        const char* m_Condition;
        std::uint64_t m_Matches;
    } cases[] = {
        {"Plains within 20", 0},
        {"Plains at 0,0", 0},
        {"Plains covers at least 50% within 20", 0},
        {"Plains patch of at least 100 within 20", 0},
        {"no Plains within 20", 10},
        {"Plains covers at most 10% within 20", 10},
        // One biome it can make: the list is sampled and the Plains found.
        {"Plains,Desert within 20", 10},
    };
    for (const auto& c : cases)
    {
        SeedScanRequest request;
        request.m_Conditions = {condition(c.m_Condition)};
        request.m_FirstSeed = 0;
        request.m_LastSeed = 9;
        // The world is passed as depending on the seed, although it does not, so the seeds go
        // through the ordinary path.
        const SeedScanOutcome outcome = scanSeeds(request, build, false, 2, [](const SeedMatch&) {});
        EXPECT_EQ(outcome.m_Matches, c.m_Matches) << c.m_Condition;
    }
}

TEST(SeedScanTest, BudgetsStopTheScanAndSaySo)
{
    SeedScanRequest request;
    request.m_Conditions = {condition("Jungle within 64")};
    // The whole int range is far more than the test could scan, so each run below can end only by
    // being stopped.
    request.m_FirstSeed = INT_MIN;
    request.m_LastSeed = INT_MAX;
    SeedScanOutcome outcome;
    const std::vector<SeedMatch> matches = scan("multistepmap", request, 3, &outcome, {}, {300});
    EXPECT_FALSE(outcome.m_Complete);
    EXPECT_EQ(outcome.m_SeedsChecked, 300u);
    // Matches found before the stop are still delivered, and the count agrees with them.
    EXPECT_EQ(outcome.m_Matches, matches.size());
    for (const SeedMatch& match : matches)
    {
        // The 300 seeds checked must be the first of the range, INT_MIN to INT_MIN + 299, with no
        // later seed slipping in from another thread.
        EXPECT_LT(match.m_Seed, INT_MIN + 300);
    }

    StopSource cancel;
    // Stopped before the scan starts, so it must notice a request that was already made. The seed
    // budget is back at its default here.
    cancel.requestStop();
    JobControl job;
    job.m_Stop = StopToken(cancel);
    scan("multistepmap", request, 3, &outcome, job);
    EXPECT_FALSE(outcome.m_Complete);

    // This replaces the cancelled token, so the deadline is now the one thing that stops the scan.
    job.m_Stop = StopToken().until(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    scan("multistepmap", request, 2, &outcome, job);
    EXPECT_FALSE(outcome.m_Complete);
    // A loose bound, as the number of seeds done in 100 ms varies with the machine; it shows that
    // the stop came long before the range ended.
    EXPECT_LT(outcome.m_SeedsChecked, 1000000u);
}

TEST(SeedScanTest, RefusesRequestsThatCannotRunOrCanNeverHold)
{
    SeedScanRequest valid;
    // The step is left at its default, which the messages below name as 8. A change of that
    // default would change their text.
    valid.m_Conditions = {condition("Jungle within 256")};
    ASSERT_EQ(valid.validate(), "");
    // Each case spoils a fresh copy of the valid request in one respect, so the message can have
    // just one cause.
    struct Case
    {
        std::function<void(SeedScanRequest&)> m_Change;
        const char* m_Error;
    };
    // The texts are compared in full. Among the numbers, 2147483600 + 100 passes the largest int,
    // 2147483647. Around 4,4 the nearest columns at step 8 are corners such as 0,0, whose squared
    // distance of 32 exceeds 3 * 3 = 9.
    const std::vector<Case> cases = {
        {[](SeedScanRequest& a_R) { a_R.m_Conditions.clear(); }, "no condition given"},
        {[](SeedScanRequest& a_R) { a_R.m_FirstSeed = 5, a_R.m_LastSeed = 4; },
         "the seed range 5:4 is empty: its first seed is greater than its last"},
        {[](SeedScanRequest& a_R) { a_R.m_Step = 0; }, "the step must be at least 1"},
        {[](SeedScanRequest& a_R) { a_R.m_Limit = 0; }, "the limit must be at least 1"},
        {[](SeedScanRequest& a_R) { a_R.m_ShardIndex = 2, a_R.m_ShardCount = 2; },
         "shard 2/2: the count must be at least 1 and the index 0 to count - 1"},
        {[](SeedScanRequest& a_R) { a_R.m_ShardIndex = -1, a_R.m_ShardCount = 2; },
         "shard -1/2: the count must be at least 1 and the index 0 to count - 1"},
        {[](SeedScanRequest& a_R)
         { a_R.m_Conditions.push_back(condition("Ocean within 100 of 2147483600,0")); },
         "condition \"Ocean within 100 of 2147483600,0\": a radius of 100 around 2147483600,0 leaves the int "
         "range of block coordinates"},
        {[](SeedScanRequest& a_R) { a_R.m_Conditions.push_back(condition("Ocean within 3 of 4,4")); },
         "condition \"Ocean within 3 of 4,4\": can never be decided: no column at multiples of 8 lies within "
         "3 blocks of 4,4"},
        {[](SeedScanRequest& a_R) { a_R.m_Conditions.push_back(condition("Ocean within 100000000")); },
         "condition \"Ocean within 100000000\": the disc holds too many columns at step 8; use a larger step "
         "or a smaller radius"},
    };
    for (const Case& c : cases)
    {
        SeedScanRequest request = valid;
        c.m_Change(request);
        EXPECT_EQ(request.validate(), c.m_Error);
    }
    SeedScanRequest whole = valid;
    whole.m_FirstSeed = INT_MIN;
    whole.m_LastSeed = INT_MAX;
    // The full range holds 2^32 seeds, one more than 32 bits can count.
    EXPECT_EQ(whole.shardSeedCount(), 4294967296u);
    whole.m_ShardCount = 3;
    whole.m_ShardIndex = 2;
    // 4294967296 is 3 * 1431655765 + 1. The one left over goes to shard 0, so the last shard gets
    // the rounded-down share.
    EXPECT_EQ(whole.shardSeedCount(), 1431655765u);
}
