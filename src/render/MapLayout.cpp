/*
 * Splits each picture axis into runs of pixels that fall in one chunk, rows and columns
 * independently. Both ways of doing so are built up front, and the blocks per pixel choose between
 * them on every call: at 1 the chunk placement clips whole chunk squares, otherwise the sampled
 * axis solves for the pixels. A count and its spans must come from the same branch, since an index
 * means something different in each.
 */
#include "render/MapLayout.h"

#include "support/FloorDivision.h"

#include <algorithm>

namespace
{

constexpr std::int64_t ChunkSide = 16;

} // namespace

MapLayout::MapLayout(const MapView& a_View)
    : m_View(a_View), m_Placement(a_View.m_Width, a_View.m_Height, a_View.m_CentreX, a_View.m_CentreZ, 1),
      m_Columns(a_View.m_Width, a_View.m_CentreX, a_View.m_BlocksPerPixel),
      m_Rows(a_View.m_Height, a_View.m_CentreZ, a_View.m_BlocksPerPixel)
{
}

int MapLayout::columnSpanCount() const
{
    return (blocksPerPixel() == 1) ? m_Placement.chunkCountX() : m_Columns.spanCount();
}

AxisSpan MapLayout::columnSpan(int a_Index) const
{
    if (blocksPerPixel() != 1)
    {
        return m_Columns.span(a_Index);
    }
    // At zoom 1 a pixel of the chunk's square is a column of the chunk.
    const int chunk = WrapAdd(m_Placement.firstChunkX(), a_Index);
    // The centre row is only a filler: the X fields of a clip do not depend on the Z chunk. The
    // placement visits chunks past both edges, whose clipped width is 0.
    const ChunkPlacement::Clip clip = m_Placement.clip(chunk, m_Placement.centreChunkZ());
    return AxisSpan{chunk, clip.m_DestX, std::max(clip.m_SourceX1 - clip.m_SourceX0, 0), clip.m_SourceX0};
}

int MapLayout::rowSpanCount() const
{
    return (blocksPerPixel() == 1) ? m_Placement.chunkCountZ() : m_Rows.spanCount();
}

AxisSpan MapLayout::rowSpan(int a_Index) const
{
    if (blocksPerPixel() != 1)
    {
        return m_Rows.span(a_Index);
    }
    const int chunk = WrapAdd(m_Placement.firstChunkZ(), a_Index);
    const ChunkPlacement::Clip clip = m_Placement.clip(m_Placement.centreChunkX(), chunk);
    return AxisSpan{chunk, clip.m_DestZ, std::max(clip.m_SourceZ1 - clip.m_SourceZ0, 0), clip.m_SourceZ0};
}

// The 64-bit pixel keeps the product from overflowing int at large steps.
std::int64_t MapLayout::SampledAxis::block(std::int64_t a_Pixel) const
{
    return m_CentreBlock + (a_Pixel - m_Pixels / 2) * m_Step;
}

int MapLayout::SampledAxis::spanCount() const
{
    if (m_Step >= ChunkSide)
    {
        // Neighbouring pixels are at least a chunk apart: every pixel has a chunk of its own.
        return m_Pixels;
    }
    // Closer samples hit every chunk between the first and the last one.
    return static_cast<int>(floorDiv(block(m_Pixels - 1), ChunkSide) - floorDiv(block(0), ChunkSide) + 1);
}

AxisSpan MapLayout::SampledAxis::span(int a_Index) const
{
    if (m_Step >= ChunkSide)
    {
        // Here the index is the pixel itself. Floor division keeps the column in 0..15 for
        // negative blocks: block -5 gives chunk -1, column 11.
        const std::int64_t blockCoord = block(a_Index);
        const std::int64_t chunk = floorDiv(blockCoord, ChunkSide);
        return AxisSpan{static_cast<int>(chunk), a_Index, 1,
                        static_cast<int>(blockCoord - chunk * ChunkSide)};
    }
    const std::int64_t chunk = floorDiv(block(0), ChunkSide) + a_Index;
    // Pixels p with chunk * 16 <= block(p) <= chunk * 16 + 15, clipped to the picture.
    const std::int64_t half = m_Pixels / 2;
    // With 10 pixels, centre 0 and step 4, index 1 is chunk -1: first is 5 - 4 = 1, last is 5 - 1
    // = 4, so four pixels starting at column 0.
    const std::int64_t first =
        std::max<std::int64_t>(half + ceilDiv(chunk * ChunkSide - m_CentreBlock, m_Step), 0);
    const std::int64_t last = std::min<std::int64_t>(
        half + floorDiv(chunk * ChunkSide + ChunkSide - 1 - m_CentreBlock, m_Step), m_Pixels - 1);
    return AxisSpan{static_cast<int>(chunk), static_cast<int>(first), static_cast<int>(last - first + 1),
                    static_cast<int>(block(first) - chunk * ChunkSide)};
}
