#include "serve/TileCache.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::size_t Overhead = TileCache::EntryOverhead;

TileKey key(std::int64_t a_Generation, int a_X, std::optional<int> a_Seed = std::nullopt)
{
    return TileKey{a_Generation, a_Seed, TileAddress{0, a_X, 0}};
}

TilePng png(std::size_t a_Bytes)
{
    return std::make_shared<const std::string>(a_Bytes, 'p');
}

/** Which of the tiles 0..9 of generation 1 the cache holds, as a string of their numbers; looking
 * makes them the most recently used in ascending order. */
std::string held(TileCache& a_Cache)
{
    std::string numbers;
    for (int x = 0; x < 10; ++x)
    {
        if (a_Cache.find(key(1, x)))
        {
            numbers += std::to_string(x);
        }
    }
    return numbers;
}

TEST(ServeTileCacheTest, DropsTheLeastRecentlyUsedWithinTheBudget)
{
    // Room for three tiles of 1000 bytes with their bookkeeping, not four.
    TileCache cache(3 * 1000 + 3 * Overhead + 100);
    for (int x = 0; x < 3; ++x)
    {
        cache.insert(key(1, x), png(1000));
    }
    EXPECT_EQ(held(cache), "012");
    ASSERT_TRUE(cache.find(key(1, 0)));
    cache.insert(key(1, 3), png(1000));
    EXPECT_EQ(held(cache), "023");
    EXPECT_LE(cache.usedBytes(), 3 * 1000 + 3 * Overhead + 100);
    // A tile larger than the whole budget is not kept, and pushes nothing out.
    cache.insert(key(1, 4), png(5000));
    EXPECT_EQ(held(cache), "023");
    // Replacing a tile counts its new size only: the room it frees takes a fourth, smaller tile.
    cache.insert(key(1, 2), png(10));
    cache.insert(key(1, 5), png(800));
    EXPECT_EQ(held(cache), "0235");
}

TEST(ServeTileCacheTest, KeysDifferBySeedAndGeneration)
{
    TileCache cache(1 << 20);
    cache.insert(key(1, 0), png(1));
    cache.insert(key(1, 0, 5), png(2));
    cache.insert(key(2, 0), png(3));
    cache.insert(key(2, 0, 0), png(4));
    EXPECT_EQ(cache.find(key(1, 0))->size(), 1u);
    EXPECT_EQ(cache.find(key(1, 0, 5))->size(), 2u);
    EXPECT_EQ(cache.find(key(2, 0))->size(), 3u);
    EXPECT_EQ(cache.find(key(2, 0, 0))->size(), 4u);
    EXPECT_FALSE(cache.find(key(1, 0, 0)));
    cache.keepOnlyGeneration(2);
    EXPECT_FALSE(cache.find(key(1, 0)));
    EXPECT_FALSE(cache.find(key(1, 0, 5)));
    EXPECT_TRUE(cache.find(key(2, 0)));
    EXPECT_TRUE(cache.find(key(2, 0, 0)));
    EXPECT_EQ(cache.usedBytes(), 3u + 4u + 2 * Overhead);
}

TEST(ServeTileCacheTest, NoBudgetKeepsNothing)
{
    TileCache cache(0);
    cache.insert(key(1, 0), png(1));
    EXPECT_FALSE(cache.find(key(1, 0)));
    EXPECT_EQ(cache.usedBytes(), 0u);
}

} // namespace
