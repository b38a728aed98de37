/*
 * Checks how a view's pixels are divided into spans, each lying in one chunk, with columns and
 * rows handled separately. The spans are replayed into one sample per pixel and compared with the
 * block that the view itself gives for that pixel, so the layout and the view have to agree.
 * Further tests pin one known placement and the messages for views that cannot be drawn. A layout
 * is built here only from views that report no problem.
 */
#include "render/MapLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace
{

// Rounds down, where plain division rounds towards zero: -1 gives -(16 / 16) = -1, and -17 gives
// -(32 / 16) = -2. In 64 bits, 15 - a_Value cannot overflow for any int block.
std::int64_t floorDiv16(std::int64_t a_Value)
{
    return (a_Value >= 0) ? a_Value / 16 : -((15 - a_Value) / 16);
}

/** What each pixel of one axis shows, according to the spans: chunk and column within it. */
struct AxisSample
{
    std::int64_t m_Chunk = 0;
    int m_Column = 0;
    // Ends at 1 for a correct layout; 0 marks a gap and 2 or more an overlap.
    int m_Covered = 0;
};

// Takes the count and the span lookup as callables, so one body serves columns and rows.
// a_ChunksAreDistinct is an output and is reset on entry.
template <typename SpanCount, typename SpanAt>
std::vector<AxisSample> samplesFromSpans(int a_Pixels, int a_Step, SpanCount a_Count, SpanAt a_Span,
                                         bool& a_ChunksAreDistinct)
{
    std::vector<AxisSample> samples(static_cast<std::size_t>(a_Pixels));
    std::set<int> chunks;
    a_ChunksAreDistinct = true;
    for (int index = 0; index < a_Count(); ++index)
    {
        const AxisSpan span = a_Span(index);
        if (span.m_PixelCount == 0)
        {
            // Empty spans are allowed and are skipped before their chunk is noted, so they cannot
            // count as duplicates.
            continue;
        }
        a_ChunksAreDistinct = a_ChunksAreDistinct && chunks.insert(span.m_Chunk).second;
        for (int i = 0; i < span.m_PixelCount; ++i)
        {
            // at() throws if a span reaches outside the image, where plain indexing would write
            // past the vector.
            AxisSample& sample = samples.at(static_cast<std::size_t>(span.m_FirstPixel + i));
            sample.m_Chunk = span.m_Chunk;
            // Neighbouring pixels are a_Step blocks apart: from column 2 with step 3 they show
            // columns 2, 5, 8 and so on.
            sample.m_Column = span.m_FirstColumn + i * a_Step;
            ++sample.m_Covered;
        }
    }
    return samples;
}

// ASSERT_EQ leaves only this function, so after one bad pixel the caller still goes on to the next
// axis or view.
void expectAxisShowsBlocks(const std::vector<AxisSample>& a_Samples, bool a_ChunksAreDistinct,
                           const std::function<std::int64_t(int)>& a_Block, const char* a_Axis)
{
    EXPECT_TRUE(a_ChunksAreDistinct) << a_Axis << ": a chunk is named by two spans";
    for (std::size_t pixel = 0; pixel < a_Samples.size(); ++pixel)
    {
        const std::int64_t block = a_Block(static_cast<int>(pixel));
        const AxisSample& sample = a_Samples[pixel];
        ASSERT_EQ(sample.m_Covered, 1) << a_Axis << " pixel " << pixel;
        ASSERT_EQ(sample.m_Chunk, floorDiv16(block)) << a_Axis << " pixel " << pixel;
        // The column is the distance from the chunk's first block and always lies in 0 to 15:
        // block -1 is column 15 of chunk -1.
        ASSERT_EQ(sample.m_Column, block - 16 * floorDiv16(block)) << a_Axis << " pixel " << pixel;
    }
}

TEST(MapLayoutTest, EveryPixelShowsItsBlockOnce)
{
    // Covers steps below, at and above the chunk size. The view of 2 x 2 touches both ends of the
    // int range: its columns show INT_MAX - 1 and INT_MAX, its rows INT_MIN and INT_MIN + 1.
    const MapView views[] = {
        {800, 600, 0, 0, 1},
        {801, 601, 0, 0, 1},
        {37, 23, -1000, 77, 1},
        {16, 16, 8, -8, 1},
        {37, 23, 5, -9, 3},
        {64, 1, 0, 0, 15},
        {50, 40, -123456, 98765, 16},
        {33, 17, 7, -7, 17},
        {9, 5, -3, 3, 1000000},
        {2, 2, INT_MAX, INT_MIN + 1, 1},
        {3, 3, INT_MAX - 40, INT_MIN + 40, 20},
    };
    for (const MapView& view : views)
    {
        ASSERT_EQ(view.problem(), "");
        SCOPED_TRACE(testing::Message()
                     << view.m_Width << "x" << view.m_Height << " at " << view.m_CentreX << ","
                     << view.m_CentreZ << ", " << view.m_BlocksPerPixel << " blocks per pixel");
        const MapLayout layout(view);
        bool distinct = false;
        const auto columns = samplesFromSpans(
            view.m_Width, view.m_BlocksPerPixel, [&] { return layout.columnSpanCount(); },
            [&](int a_Index) { return layout.columnSpan(a_Index); }, distinct);
        expectAxisShowsBlocks(
            columns, distinct, [&](int a_Px) { return view.blockX(a_Px); }, "column");
        const auto rows = samplesFromSpans(
            view.m_Height, view.m_BlocksPerPixel, [&] { return layout.rowSpanCount(); },
            [&](int a_Index) { return layout.rowSpan(a_Index); }, distinct);
        expectAxisShowsBlocks(
            rows, distinct, [&](int a_Py) { return view.blockZ(a_Py); }, "row");
    }
}

TEST(MapLayoutTest, ViewerPlacementAtOneBlockPerPixel)
{
    // Block (0, 0) sits at pixel (W / 2, H / 2) with integer halves, as in the viewer.
    const MapLayout layout(MapView{801, 601, 0, 0, 1});
    // Without this flag the test would pass if no span named chunk 0.
    bool found = false;
    for (int index = 0; index < layout.columnSpanCount(); ++index)
    {
        const AxisSpan span = layout.columnSpan(index);
        if (span.m_Chunk == 0)
        {
            EXPECT_EQ(span.m_FirstPixel, 400);
            EXPECT_EQ(span.m_PixelCount, 16);
            EXPECT_EQ(span.m_FirstColumn, 0);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // 300 rows lie above block 0, and 300 / 16 is 18.75, so the first chunk is -19.
    EXPECT_EQ(layout.rowSpan(0).m_Chunk, -19);
    // The 601 rows touch only chunks -19 to 18, which is 38, so two of the 40 spans hold no
    // pixels.
    EXPECT_EQ(layout.rowSpanCount(), 40);
}

TEST(MapViewTest, Problems)
{
    // The limits follow from the outermost pixels. At width 4096 and step 16 the last pixel is
    // 2047 * 16 = 32752 blocks past the centre and the first 32768 before it, so a centre of
    // INT_MAX - 32752 just fits and one block more does not.
    const struct
    {
        MapView m_View;
        const char* m_Problem;
    } cases[] = {
        {{800, 600, 0, 0, 1}, ""},
        {{16384, 16384, 0, 0, 1}, ""},
        {{16385, 16384, 0, 0, 1}, "too large"},
        {{0, 600, 0, 0, 1}, "at least 1 pixel"},
        {{800, -1, 0, 0, 1}, "at least 1 pixel"},
        {{800, 600, 0, 0, 0}, "--blocks-per-pixel must be at least 1"},
        {{1, 1, INT_MAX, INT_MIN, 1}, ""},
        {{2, 1, INT_MAX, 0, 1}, ""},
        {{3, 1, INT_MAX, 0, 1}, "reach block coordinate 2147483648"},
        {{2, 1, INT_MIN, 0, 1}, "reach block coordinate -2147483649"},
        {{4096, 4096, 0, 0, 16}, ""},
        {{4096, 4096, INT_MAX - 32752, INT_MIN + 32768, 16}, ""},
        {{4096, 4096, INT_MAX - 32751, 0, 16}, "reach block coordinate 2147483648"},
    };
    for (const auto& testCase : cases)
    {
        const std::string problem = testCase.m_View.problem();
        // Handled apart because find("") succeeds on any text and would accept an unexpected
        // problem.
        if (*testCase.m_Problem == '\0')
        {
            EXPECT_EQ(problem, "") << testCase.m_View.m_Width << "x" << testCase.m_View.m_Height;
        }
        else
        {
            EXPECT_NE(problem.find(testCase.m_Problem), std::string::npos) << problem;
        }
    }
}

} // namespace
