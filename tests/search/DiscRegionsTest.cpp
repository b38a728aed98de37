// The walk over a disc's regions gives every candidate column exactly once, each batch nearest first,
// never a region closer than it promised, and with exact least and greatest distances.

#include "search/DiscRegions.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <utility>

using namespace search;

namespace
{

// One walk to check. The region side counts columns, not blocks: side 4 with step 8 puts at most 4
// columns, 8 blocks apart, in a row. The alignment may change how columns are grouped into regions
// but not which columns are candidates, since the expected set ignores it.
struct WalkCase
{
    SearchDisc m_Disc;
    int m_RegionSide;
    std::size_t m_BatchLimit;
    DiscRegions::Alignment m_Alignment = DiscRegions::Alignment::Multiples;
};

// Stays in whole numbers, so the comparisons with the walk's distances are exact. The coordinates
// are wide because a difference of two int values can exceed int.
std::uint64_t squaredDistance(long long a_X, long long a_Z, const SearchDisc& a_Disc)
{
    const long long dx = a_X - a_Disc.m_CentreX;
    const long long dz = a_Z - a_Disc.m_CentreZ;
    return static_cast<std::uint64_t>(dx * dx + dz * dz);
}

/** The candidates of the disc, by brute force over its square. */
std::set<std::pair<long long, long long>> discCandidates(const SearchDisc& a_Disc)
{
    std::set<std::pair<long long, long long>> candidates;
    const std::uint64_t radiusSquared =
        static_cast<std::uint64_t>(a_Disc.m_Radius) * static_cast<std::uint64_t>(a_Disc.m_Radius);
    // The wide loop variables matter at the int limits: for the last walk case x ends at the
    // greatest int, and the final increment must still be able to pass it.
    for (long long z = static_cast<long long>(a_Disc.m_CentreZ) - a_Disc.m_Radius;
         z <= static_cast<long long>(a_Disc.m_CentreZ) + a_Disc.m_Radius; ++z)
    {
        for (long long x = static_cast<long long>(a_Disc.m_CentreX) - a_Disc.m_Radius;
             x <= static_cast<long long>(a_Disc.m_CentreX) + a_Disc.m_Radius; ++x)
        {
            // Candidates are multiples of the step in world coordinates, not offsets from the
            // centre. For the disc at -7,13 with step 3 the centre itself is no candidate. The
            // zero test also holds for negative coordinates, as -6 % 3 is 0.
            if ((x % a_Disc.m_Step == 0) && (z % a_Disc.m_Step == 0) &&
                (squaredDistance(x, z, a_Disc) <= radiusSquared))
            {
                candidates.insert({x, z});
            }
        }
    }
    return candidates;
}

// Among the edge cases, radius 0 leaves the centre alone, and the disc at 4,4 with radius 3 and
// step 8 spans 1 to 7 and so has no candidate at all. The last two discs touch the int limits
// exactly. A batch limit of 1u << 16 exceeds the candidate count of the discs that use it, while
// the small limits force many batches.
const std::vector<WalkCase> WalkCases = {
    {{0, 0, 100, 1}, 16, 1u << 16},
    {{0, 0, 100, 1}, 16, 3},
    {{-7, 13, 90, 3}, 4, 5},
    {{5, -5, 200, 8}, 4, 1u << 16},
    {{5, -5, 200, 8}, 1, 7},
    {{-1, -1, 0, 1}, 8, 10},
    {{4, 4, 3, 8}, 4, 10},
    {{1000, -2000, 300, 64}, 1, 2},
    {{-33, 77, 257, 5}, 7, 11},
    {{-33, 77, 257, 5}, 7, 11, DiscRegions::Alignment::Centred},
    {{-5, 3, 256, 8}, 16, 1u << 16, DiscRegions::Alignment::Centred},
    {{std::numeric_limits<int>::min() + 70, 0, 70, 3}, 4, 9, DiscRegions::Alignment::Centred},
    {{std::numeric_limits<int>::max() - 50, std::numeric_limits<int>::min() + 50, 50, 4}, 5, 6},
};

} // namespace

TEST(DiscRegionsTest, GivesEveryCandidateOnceAndNeverCloserThanPromised)
{
    for (const WalkCase& c : WalkCases)
    {
        const SearchDisc& disc = c.m_Disc;
        SCOPED_TRACE(testing::Message() << "disc at " << disc.m_CentreX << "," << disc.m_CentreZ << " radius "
                                        << disc.m_Radius << " step " << disc.m_Step << ", side "
                                        << c.m_RegionSide << ", batches of " << c.m_BatchLimit);
        ASSERT_TRUE(disc.fitsIntRange());
        const std::set<std::pair<long long, long long>> expected = discCandidates(disc);
        // Counts the columns inside the circle, not those of the rectangular regions that cover
        // it.
        EXPECT_EQ(disc.columnCount(), expected.size());

        DiscRegions walk(disc, c.m_RegionSide, c.m_Alignment);
        std::map<std::pair<long long, long long>, int> given;
        // Squared distance below which the walk has said nothing is left. Order is strict only
        // inside a batch: a later batch may start nearer than the previous one ended, but not
        // below this bound.
        std::uint64_t promised = 0;
        std::vector<DiscRegion> batch;
        while (walk.next(batch, c.m_BatchLimit))
        {
            ASSERT_LE(batch.size(), c.m_BatchLimit);
            for (std::size_t k = 0; k < batch.size(); ++k)
            {
                const DiscRegion& region = batch[k];
                EXPECT_GE(region.m_MinDistanceSquared, promised);
                if (k > 0)
                {
                    EXPECT_GE(region.m_MinDistanceSquared, batch[k - 1].m_MinDistanceSquared);
                }
                const ColumnGrid& grid = region.m_Grid;
                ASSERT_GE(grid.m_Width, 1);
                ASSERT_LE(grid.m_Width, c.m_RegionSide);
                ASSERT_GE(grid.m_Height, 1);
                ASSERT_LE(grid.m_Height, c.m_RegionSide);
                // Both extremes are taken over the full grid, including corners outside the
                // circle, so the greatest may exceed the squared radius.
                std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
                std::uint64_t greatest = 0;
                for (int j = 0; j < grid.m_Height; ++j)
                {
                    for (int i = 0; i < grid.m_Width; ++i)
                    {
                        const long long x = grid.m_X0 + static_cast<long long>(i) * grid.m_Step;
                        const long long z = grid.m_Z0 + static_cast<long long>(j) * grid.m_Step;
                        ++given[{x, z}];
                        least = std::min(least, squaredDistance(x, z, disc));
                        greatest = std::max(greatest, squaredDistance(x, z, disc));
                    }
                }
                EXPECT_EQ(region.m_MinDistanceSquared, least);
                EXPECT_EQ(region.m_MaxDistanceSquared, greatest);
            }
            promised = walk.unvisitedBound();
        }
        EXPECT_TRUE(walk.exhausted());
        // Regions are rectangles and may hold columns beyond the radius. Those are allowed here,
        // but like the others they may not come twice.
        for (const auto& [column, times] : given)
        {
            EXPECT_EQ(times, 1) << column.first << "," << column.second;
        }
        for (const auto& column : expected)
        {
            EXPECT_EQ(given.count(column), 1u) << column.first << "," << column.second << " missing";
        }
    }
}

TEST(DiscRegionsTest, RestartGivesEveryRegionThatReachesTheDistance)
{
    const SearchDisc disc{-3, 9, 400, 2};
    for (const std::uint64_t from : {0ull, 1ull, 2500ull, 40000ull, 90001ull, 160000ull})
    {
        DiscRegions full(disc, 8);
        std::set<std::pair<int, int>> expected;
        std::vector<DiscRegion> batch;
        while (full.next(batch, 100))
        {
            for (const DiscRegion& region : batch)
            {
                // Decided by the farthest column, so a region that straddles the distance is still
                // expected. Equality counts as reaching it.
                if (region.m_MaxDistanceSquared >= from)
                {
                    expected.insert({region.m_Grid.m_X0, region.m_Grid.m_Z0});
                }
            }
        }
        DiscRegions restarted(disc, 8);
        // Moves the walk forward first, so that restart has to bring back regions already handed
        // out.
        restarted.next(batch, 5);
        restarted.restart(from);
        std::set<std::pair<int, int>> given;
        while (restarted.next(batch, 100))
        {
            for (const DiscRegion& region : batch)
            {
                given.insert({region.m_Grid.m_X0, region.m_Grid.m_Z0});
            }
        }
        // Checks one direction: regions nearer than the distance may come along, but none that
        // reaches it may be missing.
        for (const auto& origin : expected)
        {
            EXPECT_EQ(given.count(origin), 1u)
                << "from " << from << ": region at " << origin.first << "," << origin.second;
        }
    }
}

TEST(DiscRegionsTest, KnowsWhichDiscsFitTheIntRange)
{
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((SearchDisc{0, 0, Max, 1}.fitsIntRange()));
    // -1 minus the greatest int is exactly the least int, so this disc just fits; with centre 1
    // the right edge would be one past the greatest.
    EXPECT_TRUE((SearchDisc{-1, 0, Max, 1}.fitsIntRange()));
    EXPECT_FALSE((SearchDisc{1, 0, Max, 1}.fitsIntRange()));
    EXPECT_TRUE((SearchDisc{Max - 10, Min + 10, 10, 1}.fitsIntRange()));
    EXPECT_FALSE((SearchDisc{Max - 10, 0, 11, 1}.fitsIntRange()));
    EXPECT_FALSE((SearchDisc{0, Min + 10, 11, 1}.fitsIntRange()));
    EXPECT_FALSE((SearchDisc{0, 0, -1, 1}.fitsIntRange()));
}
