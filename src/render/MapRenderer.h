#pragma once

#include "generating/BiomeGen.h"
#include "render/MapLayout.h"
#include "support/ProgressListener.h"

#include <QImage>

#include <cstddef>
#include <memory>
#include <vector>

/** One generator per worker thread; all built from the same settings. */
using GeneratorList = std::vector<std::unique_ptr<cBiomeGen>>;

/**
 * Paints the biome picture of a view, each pixel in its biome's colour as the viewer paints it.
 * The work is split into bands of neighbouring chunks. A chunk that holds many sampled blocks is
 * generated whole, once; the sampled columns of a chunk that holds few are computed on their own
 * (cBiomeGen::GenerateColumns), all those of one band in one call, chunk by chunk. Both give the
 * same biomes. Each worker uses its own generator, so the picture is the same whatever the number
 * of workers.
 */
class MapRenderer
{
public:
    /** How the biomes of the sampled columns are obtained. */
    enum class Sampling
    {
        Automatic,  ///< whole chunks where they hold many sampled columns, single columns elsewhere
        WholeChunks ///< every sampled chunk is generated whole (the reference the other is measured by)
    };

    /** The most chunks along X that one work unit generates whole. */
    static constexpr int BandChunks = 4;

    /** Chunks with at most this many sampled columns have them computed one by one. */
    static constexpr int MaxColumnsForSampling = 16;

    /** Prepares the layout of a view whose problem() is empty. */
    explicit MapRenderer(const MapView& a_View, Sampling a_Sampling = Sampling::Automatic);

    /** The number of work units, which bounds the useful number of workers. */
    std::size_t bandCount() const;

    /**
     * The picture in QImage::Format_RGB32, rendered by one thread per generator; a null image when
     * it cannot be allocated. a_Progress, if not null, hears about finished bands.
     */
    QImage render(GeneratorList& a_Generators, ProgressListener* a_Progress = nullptr) const;

private:
    /** A worker's buffers for the spans and sampled columns of one band, reused from band to band. */
    struct ColumnBatch
    {
        std::vector<AxisSpan> m_Rows;
        std::vector<AxisSpan> m_ColumnSpans;
        std::vector<sBlockColumn> m_Columns;
        std::vector<BiomeType> m_Biomes;
    };

    /** Where the pixels go. */
    struct Target
    {
        uchar* m_Pixels;
        qsizetype m_BytesPerLine;
    };

    /** Whether the chunk of these spans is sampled column by column. */
    bool samplesColumns(const AxisSpan& a_Columns, const AxisSpan& a_Rows) const;

    /** Renders the chunks of one band into the picture's memory. */
    void renderBand(std::size_t a_Band, cBiomeGen& a_Generator, ColumnBatch& a_Batch,
                    const Target& a_Target) const;

    /** Generates one chunk whole and copies its sampled pixels. */
    void renderWholeChunk(const AxisSpan& a_Columns, const AxisSpan& a_Rows, cBiomeGen& a_Generator,
                          const Target& a_Target) const;

    MapLayout m_Layout;
    Sampling m_Sampling;
    // A band is a rectangle of m_BandRowSpans x m_BandColumnSpans spans, so that a band holds
    // enough sampled columns to share their cached cells and nodes.
    int m_BandColumnSpans;
    int m_BandRowSpans;
    int m_BandsPerRow;
    int m_BandsPerColumn;
};
