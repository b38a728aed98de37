/*
 * Cuts the picture of a view into tiles, numbered row by row, that workers render independently.
 * render() allocates the image and gives the tile numbers to runInParallel; renderTile() turns a
 * number back into chunk spans, generates and colours each chunk that has pixels, and copies the
 * sampled ones into place. The workers write to one shared image without a lock, which holds only
 * while tiles cover disjoint pixels and each worker keeps to its own generator.
 */
#include "tools/MapRenderer.h"

#include "chunks/BiomeColours.h"
#include "tools/ParallelRunner.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int BytesPerPixel = 4;
constexpr int ChunkImageBytesPerLine = 16 * BytesPerPixel;

} // namespace

// The division rounds up so that leftover column spans get a narrower last tile: 9 spans at 4 per
// tile give (9 + 3) / 4 = 3 tiles, the last one span wide.
MapRenderer::MapRenderer(const MapView& a_View)
    : m_Layout(a_View), m_TilesPerRow((m_Layout.columnSpanCount() + TileChunks - 1) / TileChunks)
{
}

std::size_t MapRenderer::tileCount() const
{
    return static_cast<std::size_t>(m_TilesPerRow) * static_cast<std::size_t>(m_Layout.rowSpanCount());
}

QImage MapRenderer::render(GeneratorList& a_Generators, ProgressListener* a_Progress) const
{
    QImage picture(m_Layout.width(), m_Layout.height(), QImage::Format_RGB32);
    if (picture.isNull() || a_Generators.empty())
    {
        return QImage();
    }
    // Detach once here; the workers then write disjoint parts of the same memory.
    uchar* const pixels = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // The worker number indexes a_Generators below, so there must never be more workers than
    // generators.
    const std::size_t workers = std::min(a_Generators.size(), tileCount());
    runInParallel(
        tileCount(), workers,
        [&](std::size_t a_Tile, std::size_t a_Worker)
        { renderTile(a_Tile, *a_Generators[a_Worker], pixels, bytesPerLine); },
        a_Progress);
    return picture;
}

void MapRenderer::renderTile(std::size_t a_Tile, cBiomeGen& a_Generator, uchar* a_Pixels,
                             qsizetype a_BytesPerLine) const
{
    const AxisSpan rows = m_Layout.rowSpan(static_cast<int>(a_Tile / m_TilesPerRow));
    if (rows.m_PixelCount == 0)
    {
        return;
    }
    const int step = m_Layout.blocksPerPixel();
    // With 3 tiles per row, tile 7 lies in row span 7 / 3 = 2 and starts at column span (7 % 3) *
    // 4 = 4.
    const int firstColumnSpan = static_cast<int>(a_Tile % m_TilesPerRow) * TileChunks;
    const int endColumnSpan = std::min(firstColumnSpan + TileChunks, m_Layout.columnSpanCount());
    BiomeMap biomes;
    ChunkImage chunkPixels;
    for (int columnSpan = firstColumnSpan; columnSpan < endColumnSpan; ++columnSpan)
    {
        const AxisSpan columns = m_Layout.columnSpan(columnSpan);
        if (columns.m_PixelCount == 0)
        {
            continue;
        }
        a_Generator.GenerateBiomes(columns.m_Chunk, rows.m_Chunk, biomes);
        BiomeMapToImage(biomes, chunkPixels);
        for (int row = 0; row < rows.m_PixelCount; ++row)
        {
            // The chunk image has 16 pixels per line. With a step of 4 and a first row of 2,
            // picture row 1 reads chunk row 2 + 1 * 4 = 6, which starts at byte 6 * 64 = 384.
            const std::uint8_t* source = chunkPixels.data() +
                                         (rows.m_FirstColumn + row * step) * ChunkImageBytesPerLine +
                                         columns.m_FirstColumn * BytesPerPixel;
            uchar* destination =
                a_Pixels + (rows.m_FirstPixel + row) * a_BytesPerLine + columns.m_FirstPixel * BytesPerPixel;
            if (step == 1)
            {
                // At one block per pixel the sampled pixels are adjacent in both images, so a
                // single copy moves the whole run.
                std::memcpy(destination, source,
                            static_cast<std::size_t>(columns.m_PixelCount) * BytesPerPixel);
                continue;
            }
            for (int column = 0; column < columns.m_PixelCount; ++column)
            {
                std::memcpy(destination + column * BytesPerPixel, source + column * step * BytesPerPixel,
                            BytesPerPixel);
            }
        }
    }
}
