#pragma once

#include "generating/BiomeGen.h"
#include "tools/MapLayout.h"
#include "tools/ProgressListener.h"

#include <QImage>

#include <cstddef>
#include <memory>
#include <vector>

/** One generator per worker thread; all built from the same settings. */
using GeneratorList = std::vector<std::unique_ptr<cBiomeGen>>;

/**
 * Paints the biome picture of a view, each pixel in its biome's colour as the viewer paints it.
 * The work is split into tiles of up to TileChunks chunks of one chunk row; every chunk that holds
 * a sampled block is generated once. Each worker uses its own generator, so the picture is the
 * same whatever the number of workers.
 */
class MapRenderer
{
public:
    /** The most chunks along X that one work unit generates. */
    static constexpr int TileChunks = 4;

    /** Prepares the layout of a view whose problem() is empty. */
    explicit MapRenderer(const MapView& a_View);

    /** The number of work units, which bounds the useful number of workers. */
    std::size_t tileCount() const;

    /**
     * The picture in QImage::Format_RGB32, rendered by one thread per generator; a null image when
     * it cannot be allocated. a_Progress, if not null, hears about finished tiles.
     */
    QImage render(GeneratorList& a_Generators, ProgressListener* a_Progress = nullptr) const;

private:
    /** Generates the chunks of one tile and copies their sampled pixels into the picture's memory. */
    void renderTile(std::size_t a_Tile, cBiomeGen& a_Generator, uchar* a_Pixels,
                    qsizetype a_BytesPerLine) const;

    MapLayout m_Layout;
    int m_TilesPerRow;
};
