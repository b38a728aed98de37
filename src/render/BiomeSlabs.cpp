#include "render/BiomeSlabs.h"

#include "support/ParallelRunner.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace
{

/** Hears the progress of one slab's bands as part of the whole view's, which finishes only once. */
class SlabProgress : public ProgressListener
{
public:
    SlabProgress(ProgressListener& a_Whole, std::size_t a_Done, std::size_t a_Total)
        : m_Whole(a_Whole), m_Done(a_Done), m_Total(a_Total)
    {
    }

    void progress(std::size_t a_Done, std::size_t a_Total) override
    {
        static_cast<void>(a_Total);
        m_Whole.progress(m_Done + a_Done, m_Total);
    }

    void finished() override {}

private:
    ProgressListener& m_Whole;
    std::size_t m_Done;
    std::size_t m_Total;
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
                        const StopToken& a_Stop, ProgressListener* a_Progress,
                        const std::function<void(const BiomeSlab&)>& a_Slab) const
{
    const std::size_t width = static_cast<std::size_t>(m_View.m_Width);
    const std::size_t worlds = a_Worlds.size();
    std::vector<std::vector<BiomeType>> biomes(worlds, std::vector<BiomeType>(m_MostRows * width));
    std::vector<MapRenderer::ColumnBatch> batches(a_Workers);
    const std::size_t bandsPerRow = m_Renderer.bandsPerRow();
    std::size_t bandsDone = 0;
    std::atomic<bool> stopped{false};
    for (const SlabRows& slab : m_Slabs)
    {
        const std::size_t firstBand = static_cast<std::size_t>(slab.m_FirstBandRow) * bandsPerRow;
        const std::size_t bands =
            static_cast<std::size_t>(slab.m_EndBandRow - slab.m_FirstBandRow) * bandsPerRow;
        std::optional<SlabProgress> progress;
        if (a_Progress != nullptr)
        {
            progress.emplace(*a_Progress, bandsDone * worlds, bandCount() * worlds);
        }
        // Each unit is one band of one world, so that the worlds' bands share the threads.
        runInParallel(
            bands * worlds, a_Workers,
            [&](std::size_t a_Unit, std::size_t a_Worker)
            {
                if (a_Stop.stopRequested())
                {
                    stopped = true;
                    return;
                }
                const std::size_t world = a_Unit % worlds;
                const MapRenderer::BiomeTarget target{biomes[world].data(),
                                                      static_cast<std::ptrdiff_t>(width), slab.m_FirstRow};
                m_Renderer.sampleBand(firstBand + a_Unit / worlds, *(*a_Worlds[world])[a_Worker],
                                      batches[a_Worker], target);
            },
            progress ? &*progress : nullptr);
        if (stopped || a_Stop.stopRequested())
        {
            return false;
        }
        bandsDone += bands;
        BiomeSlab handed{slab.m_FirstRow, slab.m_Rows, m_View.m_Width, {}};
        for (const std::vector<BiomeType>& world : biomes)
        {
            handed.m_Biomes.push_back(world.data());
        }
        a_Slab(handed);
    }
    if (a_Progress != nullptr)
    {
        a_Progress->finished();
    }
    return true;
}
