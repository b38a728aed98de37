#include "render/BiomeSlabs.h"

#include "render/PictureMemory.h"
#include "support/ParallelRunner.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace
{

/** Hears the progress of one slab's bands as part of the whole view's, which finishes only once. */
class SlabProgress : public ProgressListener
{
public:
    /** The round's first a_Skipped units are not bands. */
    SlabProgress(ProgressListener& a_Whole, std::size_t a_Done, std::size_t a_Total, std::size_t a_Skipped)
        : m_Whole(a_Whole), m_Done(a_Done), m_Total(a_Total), m_Skipped(a_Skipped)
    {
    }

    void progress(std::size_t a_Done, std::size_t a_Total) override
    {
        static_cast<void>(a_Total);
        m_Whole.progress(m_Done + ((a_Done > m_Skipped) ? a_Done - m_Skipped : 0), m_Total);
    }

    void finished() override {}

private:
    ProgressListener& m_Whole;
    std::size_t m_Done;
    std::size_t m_Total;
    std::size_t m_Skipped;
};

} // namespace

BiomeSlabs::BiomeSlabs(const MapView& a_View, std::size_t a_SlabPixels) : m_View(a_View), m_Renderer(a_View)
{
    const std::size_t width = static_cast<std::size_t>(m_View.m_Width);
    const std::size_t mostRows = std::max<std::size_t>(a_SlabPixels / width, 1);
    for (int bandRow = 0; bandRow < m_Renderer.bandRowCount(); ++bandRow)
    {
        const MapRenderer::PixelRows rows = m_Renderer.bandRowPixels(bandRow);
        if (rows.m_Count == 0)
        {
            continue;
        }
        const bool fits = !m_Slabs.empty() && (static_cast<std::size_t>(m_Slabs.back().m_Rows) +
                                                   static_cast<std::size_t>(rows.m_Count) <=
                                               mostRows);
        if (fits)
        {
            SlabRows& slab = m_Slabs.back();
            slab.m_EndBandRow = bandRow + 1;
            slab.m_Rows = rows.m_First + rows.m_Count - slab.m_FirstRow;
        }
        else
        {
            m_Slabs.push_back(SlabRows{bandRow, bandRow + 1, rows.m_First, rows.m_Count});
        }
        m_MostRows = std::max(m_MostRows, static_cast<std::size_t>(m_Slabs.back().m_Rows));
    }
}

class BiomeSlabs::Buffers
{
public:
    /** a_Sets sets of one buffer of a_Pixels biomes per world, backed by a_Workers threads in parallel,
     * as pictures are, so that the workers' first writes do not queue on the kernel's page-table locks. */
    Buffers(std::size_t a_Sets, std::size_t a_Worlds, std::size_t a_Pixels, std::size_t a_Workers)
        : m_Sets(a_Sets), m_Worlds(a_Worlds)
    {
        for (std::size_t buffer = 0; buffer < a_Sets * a_Worlds; ++buffer)
        {
            m_Buffers.emplace_back(new BiomeType[a_Pixels]);
            prefaultInParallel(reinterpret_cast<unsigned char*>(m_Buffers.back().get()),
                               a_Pixels * sizeof(BiomeType), a_Workers);
        }
    }

    /** Where slab a_Slab of world a_World is held: the sets take the slabs in turn. */
    BiomeType* biomes(std::size_t a_Slab, std::size_t a_World) const
    {
        return m_Buffers[(a_Slab % m_Sets) * m_Worlds + a_World].get();
    }

private:
    std::size_t m_Sets;
    std::size_t m_Worlds;
    std::vector<std::unique_ptr<BiomeType[]>> m_Buffers;
};

BiomeSlab BiomeSlabs::slab(std::size_t a_Index, const Buffers& a_Buffers, std::size_t a_Worlds) const
{
    const SlabRows& rows = m_Slabs[a_Index];
    BiomeSlab slab{rows.m_FirstRow, rows.m_Rows, m_View.m_Width, {}};
    for (std::size_t world = 0; world < a_Worlds; ++world)
    {
        slab.m_Biomes.push_back(a_Buffers.biomes(a_Index, world));
    }
    return slab;
}

BiomeSlabs::Round BiomeSlabs::roundOf(std::size_t a_Round, const Buffers& a_Buffers, std::size_t a_Worlds,
                                      const SlabConsumer& a_Consumer) const
{
    Round round{std::nullopt, 0, 0, 0};
    if (a_Round > 0)
    {
        round.m_Previous = slab(a_Round - 1, a_Buffers, a_Worlds);
        round.m_Parts = a_Consumer.partCount(*round.m_Previous);
    }
    if (a_Round < m_Slabs.size())
    {
        const SlabRows& rows = m_Slabs[a_Round];
        round.m_FirstBand = static_cast<std::size_t>(rows.m_FirstBandRow) * m_Renderer.bandsPerRow();
        round.m_Bands =
            static_cast<std::size_t>(rows.m_EndBandRow - rows.m_FirstBandRow) * m_Renderer.bandsPerRow();
    }
    return round;
}

bool BiomeSlabs::sample(const std::vector<GeneratorList*>& a_Worlds, std::size_t a_Workers,
                        const JobControl& a_Job, SlabConsumer& a_Consumer) const
{
    const std::size_t worlds = a_Worlds.size();
    // Two sets: one being sampled while the other's slab is worked on (one set for a view of one slab).
    const Buffers buffers((m_Slabs.size() > 1) ? 2 : 1, worlds,
                          m_MostRows * static_cast<std::size_t>(m_View.m_Width), a_Workers);
    std::vector<MapRenderer::ColumnBatch> batches(a_Workers);
    std::size_t bandsDone = 0;
    // Round i samples slab i while the parts of slab i - 1 are done; one more round finishes the last.
    for (std::size_t round = 0; round <= m_Slabs.size(); ++round)
    {
        const Round work = roundOf(round, buffers, worlds, a_Consumer);
        std::optional<SlabProgress> progress;
        if ((a_Job.m_Progress != nullptr) && (work.m_Bands != 0))
        {
            progress.emplace(*a_Job.m_Progress, bandsDone * worlds, bandCount() * worlds, work.m_Parts);
        }
        // The previous slab's parts go first, as each is longer than a band. Each band unit is one
        // band of one world, so that the worlds' bands share the threads.
        const bool complete = runInParallel(
            work.m_Parts + work.m_Bands * worlds, a_Workers,
            [&](std::size_t a_Unit, std::size_t a_Worker)
            {
                if (a_Unit < work.m_Parts)
                {
                    a_Consumer.part(*work.m_Previous, a_Unit, a_Worker);
                }
                else
                {
                    const std::size_t world = (a_Unit - work.m_Parts) % worlds;
                    m_Renderer.sampleBand(
                        work.m_FirstBand + (a_Unit - work.m_Parts) / worlds, *(*a_Worlds[world])[a_Worker],
                        batches[a_Worker],
                        MapRenderer::BiomeTarget{buffers.biomes(round, world),
                                                 static_cast<std::ptrdiff_t>(m_View.m_Width),
                                                 m_Slabs[round].m_FirstRow});
                }
            },
            JobControl{a_Job.m_Stop, progress ? &*progress : nullptr});
        if (!complete)
        {
            return false;
        }
        bandsDone += work.m_Bands;
        if (work.m_Previous)
        {
            a_Consumer.done(*work.m_Previous);
        }
    }
    a_Job.finished();
    return true;
}
