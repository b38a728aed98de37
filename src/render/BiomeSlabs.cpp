#include "render/BiomeSlabs.h"

#include "render/PictureMemory.h"
#include "support/ParallelRunner.h"

#include <algorithm>
#include <atomic>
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

bool BiomeSlabs::sample(const std::vector<GeneratorList*>& a_Worlds, std::size_t a_Workers,
                        const StopToken& a_Stop, ProgressListener* a_Progress, SlabConsumer& a_Consumer) const
{
    const std::size_t width = static_cast<std::size_t>(m_View.m_Width);
    const std::size_t worlds = a_Worlds.size();
    // Two sets of buffers: one being sampled, the other's slab being worked on meanwhile (one set
    // for a view of one slab). Backed in parallel, as pictures are, so that the workers' first
    // writes do not queue on the kernel's page-table locks.
    const std::size_t slabPixels = std::min(m_MostRows, static_cast<std::size_t>(m_View.m_Height)) * width;
    std::vector<std::unique_ptr<BiomeType[]>> buffers;
    for (std::size_t buffer = 0; buffer < ((m_Slabs.size() > 1) ? 2 : 1) * worlds; ++buffer)
    {
        buffers.emplace_back(new BiomeType[slabPixels]);
        prefaultInParallel(reinterpret_cast<unsigned char*>(buffers.back().get()),
                           slabPixels * sizeof(BiomeType), a_Workers);
    }
    const auto slabAt = [&](std::size_t a_Index)
    {
        const SlabRows& rows = m_Slabs[a_Index];
        BiomeSlab slab{rows.m_FirstRow, rows.m_Rows, m_View.m_Width, {}};
        for (std::size_t world = 0; world < worlds; ++world)
        {
            slab.m_Biomes.push_back(buffers[(a_Index % (buffers.size() / worlds)) * worlds + world].get());
        }
        return slab;
    };

    std::vector<MapRenderer::ColumnBatch> batches(a_Workers);
    const std::size_t bandsPerRow = m_Renderer.bandsPerRow();
    std::size_t bandsDone = 0;
    std::atomic<bool> stopped{false};
    // Round i samples slab i while the parts of slab i - 1 are done; one more round finishes the last.
    for (std::size_t round = 0; round <= m_Slabs.size(); ++round)
    {
        std::optional<BiomeSlab> previous;
        std::size_t parts = 0;
        if (round > 0)
        {
            previous = slabAt(round - 1);
            parts = a_Consumer.partCount(*previous);
        }
        std::size_t firstBand = 0;
        std::size_t bands = 0;
        std::optional<BiomeSlab> sampled;
        if (round < m_Slabs.size())
        {
            const SlabRows& rows = m_Slabs[round];
            sampled = slabAt(round);
            firstBand = static_cast<std::size_t>(rows.m_FirstBandRow) * bandsPerRow;
            bands = static_cast<std::size_t>(rows.m_EndBandRow - rows.m_FirstBandRow) * bandsPerRow;
        }
        std::optional<SlabProgress> progress;
        if ((a_Progress != nullptr) && (bands != 0))
        {
            progress.emplace(*a_Progress, bandsDone * worlds, bandCount() * worlds, parts);
        }
        // The previous slab's parts go first, as each is longer than a band. Each band unit is one
        // band of one world, so that the worlds' bands share the threads.
        runInParallel(
            parts + bands * worlds, a_Workers,
            [&](std::size_t a_Unit, std::size_t a_Worker)
            {
                if (a_Stop.stopRequested())
                {
                    stopped = true;
                    return;
                }
                if (a_Unit < parts)
                {
                    a_Consumer.part(*previous, a_Unit, a_Worker);
                    return;
                }
                const std::size_t band = a_Unit - parts;
                const std::size_t world = band % worlds;
                const MapRenderer::BiomeTarget target{
                    buffers[(round % (buffers.size() / worlds)) * worlds + world].get(),
                    static_cast<std::ptrdiff_t>(width), sampled->m_FirstRow};
                m_Renderer.sampleBand(firstBand + band / worlds, *(*a_Worlds[world])[a_Worker],
                                      batches[a_Worker], target);
            },
            progress ? &*progress : nullptr);
        if (stopped || a_Stop.stopRequested())
        {
            return false;
        }
        bandsDone += bands;
        if (previous)
        {
            a_Consumer.done(*previous);
        }
    }
    if (a_Progress != nullptr)
    {
        a_Progress->finished();
    }
    return true;
}
