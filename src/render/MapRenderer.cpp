#include "render/MapRenderer.h"

#include "generating/ChunkCoords.h"
#include "render/BiomeColours.h"
#include "render/PictureMemory.h"
#include "support/ParallelRunner.h"

#include "support/FloorDivision.h"
#include <algorithm>
#include <cstring>

namespace
{

constexpr int BytesPerPixel = 4;

// A band of sampled columns covers about this many pixels along X and along Z: larger when they
// are computed as one grid, whose shared cells and nodes then serve more columns.
constexpr int ColumnBandSide = 32;
constexpr int GridBandSide = 64;

/** The sampled columns of a chunk along one axis at this zoom, rounded up. */
int pixelsPerSpan(int a_BlocksPerPixel)
{
    // From a chunk's width up every span holds one column; the sum below would overflow near INT_MAX.
    if (a_BlocksPerPixel >= ChunkWidth)
    {
        return 1;
    }
    return (ChunkWidth + a_BlocksPerPixel - 1) / a_BlocksPerPixel;
}

} // namespace

struct MapRenderer::ColourWriter
{
    Target m_Target;
    BiomePalette m_Palette;

    /** Paints a_Count pixels of row a_Py from a_Px on, from every a_SourceStep-th biome of a_Source. */
    void write(int a_Px, int a_Py, const BiomeType* a_Source, int a_Count, int a_SourceStep) const
    {
        unsigned char* destination =
            m_Target.m_Pixels + a_Py * m_Target.m_BytesPerLine + a_Px * BytesPerPixel;
        for (int column = 0; column < a_Count; ++column)
        {
            const std::uint32_t colour = BiomeColour(a_Source[column * a_SourceStep], m_Palette);
            std::memcpy(destination + column * BytesPerPixel, &colour, BytesPerPixel);
        }
    }
};

struct MapRenderer::BiomeWriter
{
    BiomeTarget m_Target;

    void write(int a_Px, int a_Py, const BiomeType* a_Source, int a_Count, int a_SourceStep) const
    {
        BiomeType* destination = m_Target.m_Biomes + (a_Py - m_Target.m_FirstRow) * m_Target.m_Stride + a_Px;
        for (int column = 0; column < a_Count; ++column)
        {
            destination[column] = a_Source[column * a_SourceStep];
        }
    }
};

MapRenderer::MapRenderer(const MapView& a_View, Sampling a_Sampling, BiomePalette a_Palette)
    : m_Layout(a_View), m_Sampling(a_Sampling), m_Palette(a_Palette), m_BandColumnSpans(BandChunks),
      m_BandRowSpans(1)
{
    const int perSpan = pixelsPerSpan(m_Layout.blocksPerPixel());
    if ((m_Sampling != Sampling::WholeChunks) && (perSpan * perSpan <= MaxColumnsForSampling))
    {
        const int bandSide = (m_Sampling == Sampling::Automatic) ? GridBandSide : ColumnBandSide;
        m_BandColumnSpans = std::max(bandSide / perSpan, 1);
        m_BandRowSpans = std::max(bandSide / perSpan, 1);
    }
    m_BandsPerRow = static_cast<int>(ceilDiv(m_Layout.columnSpanCount(), m_BandColumnSpans));
    m_BandsPerColumn = static_cast<int>(ceilDiv(m_Layout.rowSpanCount(), m_BandRowSpans));
}

std::size_t MapRenderer::bandCount() const
{
    return static_cast<std::size_t>(m_BandsPerRow) * static_cast<std::size_t>(m_BandsPerColumn);
}

MapRenderer::PixelRows MapRenderer::bandRowPixels(int a_BandRow) const
{
    const int firstSpan = a_BandRow * m_BandRowSpans;
    const int endSpan = std::min(firstSpan + m_BandRowSpans, m_Layout.rowSpanCount());
    // The spans follow one another down the picture; empty ones lie only at its edges.
    PixelRows rows{0, 0};
    for (int span = firstSpan; span < endSpan; ++span)
    {
        const AxisSpan rowSpan = m_Layout.rowSpan(span);
        if (rowSpan.m_PixelCount == 0)
        {
            continue;
        }
        if (rows.m_Count == 0)
        {
            rows.m_First = rowSpan.m_FirstPixel;
        }
        rows.m_Count = rowSpan.m_FirstPixel + rowSpan.m_PixelCount - rows.m_First;
    }
    return rows;
}

void MapRenderer::sampleBand(std::size_t a_Band, cBiomeGen& a_Generator, ColumnBatch& a_Batch,
                             const BiomeTarget& a_Target) const
{
    renderBand(a_Band, a_Generator, a_Batch, BiomeWriter{a_Target});
}

Picture MapRenderer::render(GeneratorList& a_Generators, const JobControl& a_Job) const
{
    Picture picture(m_Layout.width(), m_Layout.height());
    if (picture.isNull() || a_Generators.empty())
    {
        return Picture();
    }
    // The workers write disjoint parts of the same memory.
    const ColourWriter writer{Target{picture.bits(), picture.bytesPerLine()}, m_Palette};
    const std::size_t workers = std::min(a_Generators.size(), bandCount());
    prefaultInParallel(writer.m_Target.m_Pixels, picture.sizeInBytes(), workers);
    std::vector<ColumnBatch> batches(workers);
    const bool complete = runInParallel(
        bandCount(), workers,
        [&](std::size_t a_Band, std::size_t a_Worker)
        { renderBand(a_Band, *a_Generators[a_Worker], batches[a_Worker], writer); },
        a_Job);
    return complete ? std::move(picture) : Picture();
}

bool MapRenderer::samplesColumns(const AxisSpan& a_Columns, const AxisSpan& a_Rows) const
{
    return (m_Sampling != Sampling::WholeChunks) &&
           (a_Columns.m_PixelCount * a_Rows.m_PixelCount <= MaxColumnsForSampling);
}

MapRenderer::GridAxis MapRenderer::gridAxis(const std::vector<AxisSpan>& a_Spans) const
{
    const int step = m_Layout.blocksPerPixel();
    GridAxis grid{0, 0, 0};
    for (const AxisSpan& span : a_Spans)
    {
        if (span.m_PixelCount == 0)
        {
            continue;
        }
        // Within a span, pixel i shows column m_FirstColumn + i * step of the chunk.
        const int firstBlock = BlockCoord(span.m_Chunk, span.m_FirstColumn);
        if (grid.m_PixelCount == 0)
        {
            grid = GridAxis{span.m_FirstPixel, span.m_PixelCount, firstBlock};
            continue;
        }
        const bool continuesGrid =
            (span.m_FirstPixel == grid.m_FirstPixel + grid.m_PixelCount) &&
            (firstBlock == WrapAdd(grid.m_FirstBlock, WrapMul(grid.m_PixelCount, step)));
        if (!continuesGrid)
        {
            return GridAxis{0, 0, 0};
        }
        grid.m_PixelCount += span.m_PixelCount;
    }
    return grid;
}

template <typename Writer>
bool MapRenderer::renderGrid(cBiomeGen& a_Generator, ColumnBatch& a_Batch, const Writer& a_Writer) const
{
    // No chunk of the band may be one that is generated whole: the widest column span against the
    // tallest row span decides.
    int mostColumns = 0;
    for (const AxisSpan& columns : a_Batch.m_ColumnSpans)
    {
        mostColumns = std::max(mostColumns, columns.m_PixelCount);
    }
    int mostRows = 0;
    for (const AxisSpan& rows : a_Batch.m_Rows)
    {
        mostRows = std::max(mostRows, rows.m_PixelCount);
    }
    if ((mostColumns == 0) || (mostRows == 0) || (mostColumns * mostRows > MaxColumnsForSampling))
    {
        return false;
    }
    const GridAxis columns = gridAxis(a_Batch.m_ColumnSpans);
    const GridAxis rows = gridAxis(a_Batch.m_Rows);
    if ((columns.m_PixelCount == 0) || (rows.m_PixelCount == 0))
    {
        return false;
    }

    a_Batch.m_Biomes.resize(static_cast<std::size_t>(columns.m_PixelCount) *
                            static_cast<std::size_t>(rows.m_PixelCount));
    a_Generator.GenerateGrid(columns.m_FirstBlock, rows.m_FirstBlock, m_Layout.blocksPerPixel(),
                             columns.m_PixelCount, rows.m_PixelCount, a_Batch.m_Biomes.data());
    const BiomeType* biome = a_Batch.m_Biomes.data();
    for (int row = 0; row < rows.m_PixelCount; ++row)
    {
        a_Writer.write(columns.m_FirstPixel, rows.m_FirstPixel + row, biome, columns.m_PixelCount, 1);
        biome += columns.m_PixelCount;
    }
    return true;
}

template <typename Writer>
void MapRenderer::renderBand(std::size_t a_Band, cBiomeGen& a_Generator, ColumnBatch& a_Batch,
                             const Writer& a_Writer) const
{
    const int firstRowSpan =
        static_cast<int>(a_Band / static_cast<std::size_t>(m_BandsPerRow)) * m_BandRowSpans;
    const int endRowSpan = std::min(firstRowSpan + m_BandRowSpans, m_Layout.rowSpanCount());
    const int firstColumnSpan =
        static_cast<int>(a_Band % static_cast<std::size_t>(m_BandsPerRow)) * m_BandColumnSpans;
    const int endColumnSpan = std::min(firstColumnSpan + m_BandColumnSpans, m_Layout.columnSpanCount());
    const int step = m_Layout.blocksPerPixel();

    // The spans are computed once per band: far out, every pixel is a span of its own.
    a_Batch.m_Rows.clear();
    for (int rowSpan = firstRowSpan; rowSpan < endRowSpan; ++rowSpan)
    {
        a_Batch.m_Rows.push_back(m_Layout.rowSpan(rowSpan));
    }
    a_Batch.m_ColumnSpans.clear();
    for (int columnSpan = firstColumnSpan; columnSpan < endColumnSpan; ++columnSpan)
    {
        a_Batch.m_ColumnSpans.push_back(m_Layout.columnSpan(columnSpan));
    }
    if ((m_Sampling == Sampling::Automatic) && renderGrid(a_Generator, a_Batch, a_Writer))
    {
        return;
    }

    // Dense chunks are drawn at once; the columns of the others are listed chunk by chunk, so
    // that generators keep the chunk's cells and nodes at hand, and computed in one call.
    a_Batch.m_Columns.clear();
    for (const AxisSpan& rows : a_Batch.m_Rows)
    {
        for (const AxisSpan& columns : a_Batch.m_ColumnSpans)
        {
            if ((rows.m_PixelCount == 0) || (columns.m_PixelCount == 0))
            {
                continue;
            }
            if (!samplesColumns(columns, rows))
            {
                renderWholeChunk(columns, rows, a_Generator, a_Writer);
                continue;
            }
            // The view keeps every sampled block inside the int range, so nothing actually wraps.
            const int originX = BlockCoord(columns.m_Chunk, columns.m_FirstColumn);
            const int originZ = BlockCoord(rows.m_Chunk, rows.m_FirstColumn);
            for (int row = 0; row < rows.m_PixelCount; ++row)
            {
                const int blockZ = WrapAdd(originZ, row * step);
                for (int column = 0; column < columns.m_PixelCount; ++column)
                {
                    a_Batch.m_Columns.push_back({WrapAdd(originX, column * step), blockZ});
                }
            }
        }
    }
    if (a_Batch.m_Columns.empty())
    {
        return;
    }
    a_Batch.m_Biomes.resize(a_Batch.m_Columns.size());
    a_Generator.GenerateColumns(a_Batch.m_Columns.data(), a_Batch.m_Columns.size(), a_Batch.m_Biomes.data());

    // The same walk again, now writing the biomes in the order they were listed.
    const BiomeType* biome = a_Batch.m_Biomes.data();
    for (const AxisSpan& rows : a_Batch.m_Rows)
    {
        for (const AxisSpan& columns : a_Batch.m_ColumnSpans)
        {
            if ((rows.m_PixelCount == 0) || (columns.m_PixelCount == 0) || !samplesColumns(columns, rows))
            {
                continue;
            }
            for (int row = 0; row < rows.m_PixelCount; ++row)
            {
                a_Writer.write(columns.m_FirstPixel, rows.m_FirstPixel + row, biome, columns.m_PixelCount, 1);
                biome += columns.m_PixelCount;
            }
        }
    }
}

template <typename Writer>
void MapRenderer::renderWholeChunk(const AxisSpan& a_Columns, const AxisSpan& a_Rows, cBiomeGen& a_Generator,
                                   const Writer& a_Writer) const
{
    const int step = m_Layout.blocksPerPixel();
    BiomeMap biomes;
    a_Generator.GenerateBiomes(a_Columns.m_Chunk, a_Rows.m_Chunk, biomes);
    for (int row = 0; row < a_Rows.m_PixelCount; ++row)
    {
        // The chunk's map holds column (x, z) at x + 16 z.
        const BiomeType* source =
            biomes.data() + (a_Rows.m_FirstColumn + row * step) * ChunkWidth + a_Columns.m_FirstColumn;
        a_Writer.write(a_Columns.m_FirstPixel, a_Rows.m_FirstPixel + row, source, a_Columns.m_PixelCount,
                       step);
    }
}
