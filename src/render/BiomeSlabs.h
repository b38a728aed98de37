#pragma once

// The biomes of a view's pixels, produced band by band as the renderer samples them and handed on
// in slabs of whole rows, so that work on a large view holds a few rows at a time, not the picture.

#include "render/MapRenderer.h"
#include "render/MapView.h"
#include "support/JobControl.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

/** What is done with each slab of a view: some parts in parallel, then a step in order. */
class SlabConsumer
{
public:
    virtual ~SlabConsumer() = default;

    /** The number of parts of a_Slab's work, each done once by partOf() on some worker. */
    virtual std::size_t partCount(const BiomeSlab& a_Slab) const = 0;

    /** Part a_Part of a_Slab's work, on worker a_Worker (each worker index is one thread at a time). */
    virtual void part(const BiomeSlab& a_Slab, std::size_t a_Part, std::size_t a_Worker) = 0;

    /** Called on the sampling thread once every part of a_Slab is done, slab after slab, top to bottom. */
    virtual void done(const BiomeSlab& a_Slab) = 0;
};

/**
 * Samples a view (whose problem() is empty) with the renderer's bands and hands its rows on, top to
 * bottom, in slabs of at most a_SlabPixels pixels each (at least one row of bands). The biome of
 * every pixel is the one `render` paints there.
 */
class BiomeSlabs
{
public:
    /** About 16 MiB of biomes per world sampled, so that a slab is still at hand when it is handed on. */
    static constexpr std::size_t DefaultSlabPixels = std::size_t{1} << 22;

    explicit BiomeSlabs(const MapView& a_View, std::size_t a_SlabPixels = DefaultSlabPixels);

    /** The number of bands, which bounds the useful number of workers. */
    std::size_t bandCount() const { return m_Renderer.bandCount(); }

    /**
     * Samples every slab of the view with each world's generators (a_Worlds[w][worker]; every list
     * holds a_Workers generators) on a_Workers threads, and hands each to a_Consumer: its parts on
     * the workers while the next slab is sampled, then done() on the calling thread, slab by slab
     * in order. a_Job hears about the bands sampled. Returns false, having stopped between bands,
     * when a_Job asks to.
     */
    bool sample(const std::vector<GeneratorList*>& a_Worlds, std::size_t a_Workers, const JobControl& a_Job,
                SlabConsumer& a_Consumer) const;

private:
    /** The rows of bands [m_FirstBandRow, m_EndBandRow) and the pixel rows they cover. */
    struct SlabRows
    {
        int m_FirstBandRow;
        int m_EndBandRow;
        int m_FirstRow;
        int m_Rows;
    };

    /** The slabs' biomes while they are sampled and worked on. */
    class Buffers;

    /** The work of one round: the parts of the slab before, and the bands of the slab sampled. */
    struct Round
    {
        std::optional<BiomeSlab> m_Previous;
        std::size_t m_Parts;
        std::size_t m_FirstBand;
        std::size_t m_Bands;
    };

    /** Round a_Round samples slab a_Round (if there is one) while the parts of the slab before are done. */
    Round roundOf(std::size_t a_Round, const Buffers& a_Buffers, std::size_t a_Worlds,
                  const SlabConsumer& a_Consumer) const;

    /** Slab a_Index of the view, as a_Buffers hold it. */
    BiomeSlab slab(std::size_t a_Index, const Buffers& a_Buffers, std::size_t a_Worlds) const;

    MapView m_View;
    MapRenderer m_Renderer;
    std::vector<SlabRows> m_Slabs;
    std::size_t m_MostRows = 0;
};
