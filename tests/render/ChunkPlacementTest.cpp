// The view's placement arithmetic: integer halves, floor for the centre chunk, truncation for the
// origin and the first chunk, and a redraw range that always reaches past every image edge.

#include "render/ChunkPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{

// Pins the range for a view centred on block 0 at zoom 1, where a chunk is 16 pixels wide.
TEST(ChunkPlacementTest, RedrawRangeForViewSizes)
{
    struct Case
    {
        int m_Width;
        int m_Height;
        int m_FirstX;
        int m_FirstZ;
        int m_CountX;
        int m_CountZ;
    };
    // With integer division, each first chunk here is -(size / 2 / 16) - 1 and each count is size
    // / 16 + 3. For 800 that is -25 - 1 = -26 and 50 + 3 = 53; for 17 it is -1 and 4.
    const Case cases[] = {
        {800, 600, -26, -19, 53, 40}, {801, 601, -26, -19, 53, 40}, {300, 300, -10, -10, 21, 21},
        {0, 0, -1, -1, 3, 3},         {1, 1, -1, -1, 3, 3},         {15, 17, -1, -1, 3, 4},
        {32, 33, -2, -2, 5, 5},       {47, 31, -2, -1, 5, 4},
    };
    for (const auto& c : cases)
    {
        const ChunkPlacement placement(c.m_Width, c.m_Height, 0.0, 0.0, 1);
        SCOPED_TRACE(testing::Message() << c.m_Width << " x " << c.m_Height);
        EXPECT_EQ(placement.chunkSize(), 16);
        EXPECT_EQ(placement.firstChunkX(), c.m_FirstX);
        EXPECT_EQ(placement.firstChunkZ(), c.m_FirstZ);
        EXPECT_EQ(placement.chunkCountX(), c.m_CountX);
        EXPECT_EQ(placement.chunkCountZ(), c.m_CountZ);
    }
}

TEST(ChunkPlacementTest, BlockZeroSitsAtTheIntegerHalves)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{800, 600}, {801, 601}, {300, 301}})
    {
        const ChunkPlacement placement(width, height, 0.0, 0.0, 1);
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        // The half is an integer division, so widths 800 and 801 both put block 0 at pixel 400.
        EXPECT_EQ(placement.chunkLeft(0), width / 2);
        EXPECT_EQ(placement.chunkTop(0), height / 2);
        // Chunk (-1, -1) ends right before it.
        EXPECT_EQ(placement.chunkLeft(-1) + 15, width / 2 - 1);
        EXPECT_EQ(placement.chunkTop(-1) + 15, height / 2 - 1);
        EXPECT_EQ(placement.chunkLeft(3), width / 2 + 48);
    }
}

// Widths 0 to 70 go through every remainder of a 16-pixel chunk several times, including an empty
// image.
TEST(ChunkPlacementTest, RedrawRangeCoversEveryPixel)
{
    for (int width = 0; width <= 70; ++width)
    {
        for (int height : {0, 1, 15, 16, 17, 300})
        {
            const ChunkPlacement placement(width, height, 0.0, 0.0, 1);
            // The last chunk is inclusive, hence the - 1. At width 17 the first is -1 and the
            // count 4, so the last is 2: the range runs from pixel -8 up to pixel 56.
            const int lastX = placement.firstChunkX() + placement.chunkCountX() - 1;
            const int lastZ = placement.firstChunkZ() + placement.chunkCountZ() - 1;
            EXPECT_LE(placement.chunkLeft(placement.firstChunkX()), 0) << width;
            EXPECT_LE(placement.chunkTop(placement.firstChunkZ()), 0) << height;
            EXPECT_GE(placement.chunkLeft(lastX) + 16, width) << width;
            EXPECT_GE(placement.chunkTop(lastZ) + 16, height) << height;
        }
    }
}

// The centre chunk comes from floor and the origin from truncation, and the two differ for
// negative values. Using one rounding for both would shift the picture by a pixel or a chunk.
TEST(ChunkPlacementTest, OffCentreFloorsTheCentreAndTruncatesTheOrigin)
{
    struct Case
    {
        int m_Width;
        double m_X;
        int m_Zoom;
        int m_CentreChunk;
        int m_Origin;
        int m_FirstChunk;
    };
    // Last row traced: 100 / 16 floors to chunk 6, leaving 4 blocks of 3 pixels, so the origin is
    // 400 - 12 = 388. A chunk is 48 pixels, 388 / 48 is 8, and the first chunk is 6 - 8 - 1 = -3.
    const Case cases[] = {
        {0, 0.25, 1, 0, 0, -1},       // origin -0.25 truncates to 0, not -1
        {0, 1.5, 1, 0, -1, -1},       // -1.5 truncates to -1
        {0, 40.0, 1, 2, -8, 1},       // -8 / 16 truncates to 0
        {0, -0.5, 1, -1, -15, -2},    // floor(-0.03125) is -1
        {800, -0.5, 1, -1, 384, -26}, // 400 - 15.5
        {800, -8.5, 2, -1, 385, -14}, // chunks of 32 pixels
        {800, 100.0, 3, 6, 388, -3},
    };
    for (const auto& c : cases)
    {
        // Width and height are equal and so are both coordinates, so the two axes must give the
        // same results.
        const ChunkPlacement placement(c.m_Width, c.m_Width, c.m_X, c.m_X, c.m_Zoom);
        SCOPED_TRACE(testing::Message() << "width " << c.m_Width << ", X " << c.m_X << ", zoom " << c.m_Zoom);
        EXPECT_EQ(placement.centreChunkX(), c.m_CentreChunk);
        EXPECT_EQ(placement.centreChunkZ(), c.m_CentreChunk);
        EXPECT_EQ(placement.originX(), c.m_Origin);
        EXPECT_EQ(placement.originZ(), c.m_Origin);
        EXPECT_EQ(placement.firstChunkX(), c.m_FirstChunk);
        // The origin is the left edge of the centre chunk, not of chunk 0; other chunks follow in
        // steps of 16 * zoom pixels.
        EXPECT_EQ(placement.chunkLeft(c.m_CentreChunk), c.m_Origin);
        EXPECT_EQ(placement.chunkLeft(c.m_CentreChunk + 1), c.m_Origin + 16 * c.m_Zoom);
    }
}

TEST(ChunkPlacementTest, ClipsSquaresToTheImage)
{
    struct Case
    {
        int m_ChunkX;
        int m_ChunkZ;
        // Source ranges are half open within 0 to 16, and the destination is where the visible
        // part starts in the image.
        ChunkPlacement::Clip m_Clip;
    };
    // 801 x 601: chunk 0 starts at (400, 300); the right and bottom edges cut chunks 25 and 18.
    const Case cases[] = {
        {0, 0, {0, 16, 0, 16, 400, 300}},           {-25, -18, {0, 16, 0, 16, 0, 12}},
        {25, 18, {0, 1, 0, 13, 800, 588}},          {-26, 0, {16, 16, 0, 16, 0, 300}},
        {26, 0, {0, 0, 0, 16, 801, 300}},           {0, 19, {0, 16, 0, 0, 400, 601}},
        {INT_MAX, INT_MIN, {0, 0, 16, 16, 801, 0}},
    };
    // Chunk 25 starts at 400 + 25 * 16 = 800, leaving one column of 801; chunk 18 starts at 300 +
    // 288 = 588, leaving 13 rows of 601. Chunks INT_MAX and INT_MIN lie further away than an int
    // can count in pixels, yet must clip to empty ranges at the edges.
    const ChunkPlacement placement(801, 601, 0.0, 0.0, 1);
    for (const auto& c : cases)
    {
        const auto clip = placement.clip(c.m_ChunkX, c.m_ChunkZ);
        SCOPED_TRACE(testing::Message() << "chunk " << c.m_ChunkX << ", " << c.m_ChunkZ);
        EXPECT_EQ(clip.m_SourceX0, c.m_Clip.m_SourceX0);
        EXPECT_EQ(clip.m_SourceX1, c.m_Clip.m_SourceX1);
        EXPECT_EQ(clip.m_SourceZ0, c.m_Clip.m_SourceZ0);
        EXPECT_EQ(clip.m_SourceZ1, c.m_Clip.m_SourceZ1);
        EXPECT_EQ(clip.m_DestX, c.m_Clip.m_DestX);
        EXPECT_EQ(clip.m_DestZ, c.m_Clip.m_DestZ);
        EXPECT_EQ(clip.isEmpty(), c.m_Clip.isEmpty());
    }
    EXPECT_FALSE(placement.clip(25, 18).isEmpty());
    EXPECT_TRUE(placement.clip(26, 0).isEmpty());
}

// The order is fixed: Z is the outer loop and X the inner one.
TEST(ChunkPlacementTest, VisitsRowsFromTheTopEachFromTheLeft)
{
    std::vector<std::pair<int, int>> visited;
    ChunkPlacement(800, 600, 0.0, 0.0, 1)
        .forEachChunk([&](int a_X, int a_Z) { visited.emplace_back(a_X, a_Z); });
    // 53 columns times 40 rows. Index 52 therefore ends the first row and index 53 starts the
    // second.
    ASSERT_EQ(visited.size(), 2120u);
    EXPECT_EQ(visited.front(), std::make_pair(-26, -19));
    EXPECT_EQ(visited[1], std::make_pair(-25, -19));
    EXPECT_EQ(visited[52], std::make_pair(26, -19));
    EXPECT_EQ(visited[53], std::make_pair(-26, -18));
    EXPECT_EQ(visited.back(), std::make_pair(26, 20));
}

TEST(ChunkPlacementTest, UnusableInputsStayDefined)
{
    // Converting NaN, or a double beyond the int range, to int is undefined in C++, so such a
    // centre has to be dealt with before any conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    struct Case
    {
        int m_Width;
        int m_Height;
        double m_X;
        int m_Zoom;
    };
    const Case cases[] = {{-5, -7, 0.0, 1},
                          {800, 600, nan, 1},
                          {800, 600, huge, 1},
                          {800, 600, -huge, 1},
                          {800, 600, 0.0, 0},
                          {800, 600, 0.0, INT_MIN},
                          {INT_MAX, INT_MAX, 0.0, INT_MAX}};
    for (const auto& c : cases)
    {
        const ChunkPlacement placement(c.m_Width, c.m_Height, c.m_X, c.m_X, c.m_Zoom);
        // Bad sizes and zooms are adjusted, not rejected: width -5 becomes at least 0, zooms 0 and
        // INT_MIN at least 1, and zoom INT_MAX at most MaxZoom.
        EXPECT_GE(placement.m_Width, 0);
        EXPECT_GE(placement.m_Zoom, 1);
        EXPECT_LE(placement.m_Zoom, ChunkPlacement::MaxZoom);
        // Only arithmetic: the sanitizers check that none of it overflows.
        (void)placement.firstChunkX();
        (void)placement.firstChunkZ();
        (void)placement.chunkCountX();
        (void)placement.clip(INT_MIN, INT_MAX);
        (void)placement.clip(placement.firstChunkX(), placement.firstChunkZ());
    }
}

} // namespace
