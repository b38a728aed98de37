// The feed hands every region of a walk out once to any number of threads, leaves out only regions
// beyond the takers' limit, and gives every region within it, in batches of any size.

#include "search/RegionFeed.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using namespace search;

namespace
{

using RegionKey = std::tuple<int, int, int, int>;

// Turns a region into an ordered value that sets can hold and tests can compare, identified by the
// corner and size of its grid.
RegionKey keyOf(const DiscRegion& a_Region)
{
    const ColumnGrid& grid = a_Region.m_Grid;
    return {grid.m_X0, grid.m_Z0, grid.m_Width, grid.m_Height};
}

/** The regions of the whole walk in its order, read in batches of a_BatchRegions. */
std::vector<DiscRegion> walkAll(const SearchDisc& a_Disc, int a_Side, std::size_t a_BatchRegions)
{
    // The walk is used up by reading it, so each call builds its own from the disc and the side.
    DiscRegions walk(a_Disc, a_Side);
    std::vector<DiscRegion> all;
    std::vector<DiscRegion> batch;
    while (walk.next(batch, a_BatchRegions))
    {
        all.insert(all.end(), batch.begin(), batch.end());
    }
    return all;
}

struct FeedCase
{
    SearchDisc m_Disc;
    int m_Side;
    std::size_t m_BatchRegions;
    std::size_t m_Threads;
    std::uint64_t m_Limit; ///< what the takers still need
};

} // namespace

// The regions are compared as multisets: one handed out twice shows up as a surplus and one left
// out as a gap, while the order, which depends on how the threads interleave, is ignored.
TEST(RegionFeedTest, GivesEveryRegionWithinTheLimitOnceOnEveryThreadCount)
{
    // Limits are squared distances, so 200 * 200 means 200 blocks. UINT64_MAX excludes nothing,
    // and 0 leaves just the regions whose minimum distance is 0.
    const std::vector<FeedCase> cases = {
        {{0, 0, 300, 1}, 16, 1u << 16, 1, UINT64_MAX}, {{0, 0, 300, 1}, 16, 1u << 16, 8, UINT64_MAX},
        {{-17, 40, 500, 3}, 4, 7, 5, UINT64_MAX},      {{-17, 40, 500, 3}, 4, 1, 3, 200 * 200},
        {{5, 5, 1000, 8}, 2, 64, 16, 333 * 333},       {{5, 5, 1000, 8}, 2, 64, 2, 0},
    };
    for (const FeedCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "radius " << c.m_Disc.m_Radius << " step " << c.m_Disc.m_Step << ", batches of "
                     << c.m_BatchRegions << ", " << c.m_Threads << " threads, limit " << c.m_Limit);
        std::multiset<RegionKey> expected;
        for (const DiscRegion& region : walkAll(c.m_Disc, c.m_Side, 1000))
        {
            // A region exactly at the limit is still expected, because it could hold a column at
            // that distance.
            if (region.m_MinDistanceSquared <= c.m_Limit)
            {
                expected.insert(keyOf(region));
            }
        }
        DiscRegions walk(c.m_Disc, c.m_Side);
        RegionFeed feed(walk, c.m_BatchRegions);
        std::mutex lock;
        std::multiset<RegionKey> given;
        bool beyondLimit = false;
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < c.m_Threads; ++k)
        {
            threads.emplace_back(
                [&]
                {
                    DiscRegion region;
                    while (feed.take(c.m_Limit, region))
                    {
                        // Guards the set and the flag shared by the threads. It is taken after
                        // take() has returned and released before the next call, so the takes
                        // themselves run concurrently and are really tested.
                        std::lock_guard<std::mutex> guard(lock);
                        given.insert(keyOf(region));
                        beyondLimit = beyondLimit || (region.m_MinDistanceSquared > c.m_Limit);
                    }
                });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_FALSE(beyondLimit);
        EXPECT_EQ(given, expected);
        // Once the takers stop, whatever is left must lie strictly beyond the limit. Nothing can
        // exceed UINT64_MAX, so without a limit the test asks just for a bound above 0.
        EXPECT_GT(feed.untakenBound(), c.m_Limit == UINT64_MAX ? 0 : c.m_Limit);
    }
}

// With one taker the order is definite, so the feed must repeat the walk's order for batches of 1,
// 5 and 65536.
TEST(RegionFeedTest, GivesOneThreadTheWalksOrderAndNeverACloserRegionThanPromised)
{
    const SearchDisc disc{-100, 250, 700, 2};
    for (const std::size_t batch : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 16})
    {
        const std::vector<DiscRegion> all = walkAll(disc, 8, batch);
        DiscRegions walk(disc, 8);
        RegionFeed feed(walk, batch);
        std::vector<RegionKey> given;
        DiscRegion region;
        std::uint64_t promised = feed.untakenBound();
        while (feed.take(UINT64_MAX, region))
        {
            // The bound read before a take is a promise about all regions still to come, so the
            // next one may not be closer than it.
            EXPECT_GE(region.m_MinDistanceSquared, promised) << "batches of " << batch;
            given.push_back(keyOf(region));
            promised = feed.untakenBound();
        }
        // Stops the test on a length mismatch, which keeps given[k] below within range.
        ASSERT_EQ(given.size(), all.size()) << "batches of " << batch;
        for (std::size_t k = 0; k < all.size(); ++k)
        {
            ASSERT_EQ(given[k], keyOf(all[k])) << "batches of " << batch << ", region " << k;
        }
    }
}
