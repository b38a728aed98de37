#pragma once

#include "generating/BiomeGen.h"
#include "render/BiomeColours.h"
#include "render/MapLayout.h"
#include "render/Picture.h"
#include "support/JobControl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/** One generator per worker thread; all built from the same settings. */
using GeneratorList = std::vector<std::unique_ptr<cBiomeGen>>;

/**
 * Paints the biome picture of a view, each pixel in its biome's colour as the viewer paints it.
 * The work is split into bands of neighbouring chunks. A chunk that holds many sampled blocks is
 * generated whole, once; the sampled columns of a chunk that holds few are computed on their own.
 * When every chunk of a band holds few, the band's sampled columns are one regular grid, computed
 * in one cBiomeGen::GenerateGrid call; otherwise they are listed chunk by chunk for one
 * cBiomeGen::GenerateColumns call. All give the same biomes. Each worker uses its own generator, so
 * the picture is the same whatever the number of workers.
 */
class MapRenderer
{
public:
    /** How the biomes of the sampled columns are obtained. */
    enum class Sampling
    {
        Automatic, ///< whole chunks where they hold many sampled columns, grids or single columns elsewhere
        ListedColumns, ///< as Automatic, but sampled columns are always listed for GenerateColumns
        WholeChunks    ///< every sampled chunk is generated whole (the reference the others are measured by)
    };

    /** The most chunks along X that one work unit generates whole. */
    static constexpr int BandChunks = 4;

    /** Chunks with at most this many sampled columns have them computed one by one. */
    static constexpr int MaxColumnsForSampling = 16;

    /** Prepares the layout of a view whose problem() is empty, to be painted in a_Palette. */
    explicit MapRenderer(const MapView& a_View, Sampling a_Sampling = Sampling::Automatic,
                         BiomePalette a_Palette = BiomePalette::Classic);

    /** The number of work units, which bounds the useful number of workers. */
    std::size_t bandCount() const;

    /**
     * The picture, rendered by one thread per generator; a null picture when it cannot be allocated
     * or a_Job asked to stop before every band was drawn. a_Job hears about finished bands.
     */
    Picture render(GeneratorList& a_Generators, const JobControl& a_Job = {}) const;

    /** A worker's buffers for the spans and sampled columns of one band, reused from band to band. */
    struct ColumnBatch
    {
        std::vector<AxisSpan> m_Rows;
        std::vector<AxisSpan> m_ColumnSpans;
        std::vector<sBlockColumn> m_Columns;
        std::vector<BiomeType> m_Biomes;
    };

    /** Where sampled biomes go: pixel (px, py) at m_Biomes[(py - m_FirstRow) * m_Stride + px]. */
    struct BiomeTarget
    {
        BiomeType* m_Biomes;
        std::ptrdiff_t m_Stride;
        int m_FirstRow;
    };

    /** The pixel rows [m_First, m_First + m_Count) of a row of bands. */
    struct PixelRows
    {
        int m_First;
        int m_Count;
    };

    /** The bands side by side in one row of bands; band b lies in row b / bandsPerRow(). */
    std::size_t bandsPerRow() const { return static_cast<std::size_t>(m_BandsPerRow); }

    /** The rows of bands, top to bottom. */
    int bandRowCount() const { return m_BandsPerColumn; }

    /** The pixel rows that row of bands a_BandRow covers; none for one of empty edge spans. */
    PixelRows bandRowPixels(int a_BandRow) const;

    /**
     * Writes the biome of every pixel of band a_Band into a_Target, exactly the biomes that render()
     * paints there, using a_Generator and the worker's a_Batch.
     */
    void sampleBand(std::size_t a_Band, cBiomeGen& a_Generator, ColumnBatch& a_Batch,
                    const BiomeTarget& a_Target) const;

private:
    /** Where the pixels go. */
    struct Target
    {
        unsigned char* m_Pixels;
        std::ptrdiff_t m_BytesPerLine;
    };

    /** Paints runs of biomes into a picture. */
    struct ColourWriter;

    /** Copies runs of biomes into a BiomeTarget. */
    struct BiomeWriter;

    /** The pixels of a band along one axis, when they show one regular run of blocks. */
    struct GridAxis
    {
        int m_FirstPixel;
        int m_PixelCount;
        int m_FirstBlock;
    };

    /** Whether the chunk of these spans is sampled column by column. */
    bool samplesColumns(const AxisSpan& a_Columns, const AxisSpan& a_Rows) const;

    /**
     * The grid along one axis of a band's non-empty spans, when their pixels follow one another and
     * show blocks blocksPerPixel() apart throughout; m_PixelCount is 0 when they do not.
     */
    GridAxis gridAxis(const std::vector<AxisSpan>& a_Spans) const;

    /**
     * Renders the band of these spans with one GenerateGrid call when its sampled columns form a
     * regular grid and none of its chunks is generated whole; returns false, having drawn nothing,
     * otherwise.
     */
    template <typename Writer>
    bool renderGrid(cBiomeGen& a_Generator, ColumnBatch& a_Batch, const Writer& a_Writer) const;

    /** Renders the chunks of one band through a_Writer. */
    template <typename Writer>
    void renderBand(std::size_t a_Band, cBiomeGen& a_Generator, ColumnBatch& a_Batch,
                    const Writer& a_Writer) const;

    /** Generates one chunk whole and writes its sampled pixels. */
    template <typename Writer>
    void renderWholeChunk(const AxisSpan& a_Columns, const AxisSpan& a_Rows, cBiomeGen& a_Generator,
                          const Writer& a_Writer) const;

    MapLayout m_Layout;
    Sampling m_Sampling;
    BiomePalette m_Palette;
    // A band is a rectangle of m_BandRowSpans x m_BandColumnSpans spans, so that a band holds
    // enough sampled columns to share their cached cells and nodes.
    int m_BandColumnSpans;
    int m_BandRowSpans;
    int m_BandsPerRow;
    int m_BandsPerColumn;
};
