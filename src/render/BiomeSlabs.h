#pragma once

// The biomes of a view's pixels, produced band by band as the renderer samples them and handed on
// in slabs of whole rows, so that work on a large view holds a few rows at a time, not the picture.

#include "render/MapRenderer.h"
#include "render/MapView.h"
#include "support/ProgressListener.h"
#include "support/StopToken.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

/** The biomes of rows [m_FirstRow, m_FirstRow + m_Rows) of a view, of each world sampled. */
struct BiomeSlab
{
    int m_FirstRow;
    int m_Rows;
    int m_Width;
    /** Per world, m_Rows rows of m_Width biomes each, row by row: pixel (px, py) at
     * (py - m_FirstRow) * m_Width + px. */
    std::vector<const BiomeType*> m_Biomes;
};

/**
 * Samples a view (whose problem() is empty) with the renderer's bands and hands its rows on, top to
 * bottom, in slabs of at most a_SlabPixels pixels each (at least one row of bands). The biome of
 * every pixel is the one `render` paints there.
 */
class BiomeSlabs
{
public:
    /** About 32 MiB of biomes per world sampled. */
    static constexpr std::size_t DefaultSlabPixels = std::size_t{1} << 23;

    explicit BiomeSlabs(const MapView& a_View, std::size_t a_SlabPixels = DefaultSlabPixels);

    /** The number of bands, which bounds the useful number of workers. */
    std::size_t bandCount() const { return m_Renderer.bandCount(); }

    /**
     * Samples every slab of the view with each world's generators (a_Worlds[w][worker]; every list
     * holds a_Workers generators), on a_Workers threads, then hands it to a_Slab on the calling
     * thread, which is done with it when it returns. a_Progress, if not null, hears about the bands
     * sampled. Returns false, having stopped between bands, when a_Stop asks to.
     */
    bool sample(const std::vector<GeneratorList*>& a_Worlds, std::size_t a_Workers, const StopToken& a_Stop,
                ProgressListener* a_Progress, const std::function<void(const BiomeSlab&)>& a_Slab) const;

private:
    /** The rows of bands [m_FirstBandRow, m_EndBandRow) and the pixel rows they cover. */
    struct SlabRows
    {
        int m_FirstBandRow;
        int m_EndBandRow;
        int m_FirstRow;
        int m_Rows;
    };

    MapView m_View;
    MapRenderer m_Renderer;
    std::vector<SlabRows> m_Slabs;
    std::size_t m_MostRows = 0;
};
