/*
 * Draws and writes one share of a tile pyramid in parallel. run() deals the borrowed generators
 * out among its workers; each worker draws a tile with drawTilePng() and hands the PNG to the
 * writer. The workers share one FirstFailure, which turns the remaining units into no-ops. run()
 * does not check the tile limit, so sizeProblem() has to be asked first.
 */
#include "operations/TilesOperation.h"

#include "operations/TileOperation.h"
#include "support/ParallelRunner.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace
{

/** The first failure of the workers; the others stop taking new tiles once there is one. */
class FirstFailure
{
public:
    // Read by the workers without the lock, which is why the flag is atomic.
    bool happened() const { return m_Happened; }

    void record(TileWriteFailure a_Failure)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Checked again under the lock, so that of two workers failing together only the first is
        // kept.
        if (!m_Happened)
        {
            m_Failure = std::move(a_Failure);
            m_Happened = true;
        }
    }

    /** Only once the workers are done. */
    std::optional<TileWriteFailure> failure() const
    {
        // Reads m_Failure without the lock, so no record() may still be running.
        return m_Happened ? std::optional<TileWriteFailure>(m_Failure) : std::nullopt;
    }

private:
    std::mutex m_Lock;
    std::atomic<bool> m_Happened{false};
    TileWriteFailure m_Failure;
};

} // namespace

TilesOperation::TilesOperation(const TilesRequest& a_Request)
    : m_Request(a_Request), m_Pyramid(a_Request.m_Area, a_Request.m_MinZoom, a_Request.m_MaxZoom),
      m_Share(m_Pyramid, a_Request.m_ShardIndex, a_Request.m_ShardCount)
{
}

std::string TilesOperation::sizeProblem() const
{
    if (m_Share.tileCount() <= TilesRequest::MaxTiles)
    {
        return {};
    }
    // The share's own count is named only when the pyramid is split.
    const std::string inShare = (m_Request.m_ShardCount > 1)
                                    ? ", " + std::to_string(m_Share.tileCount()) + " of them in this share"
                                    : "";
    return "the area " + m_Request.m_Area.text() + " at zooms " + std::to_string(m_Request.m_MinZoom) + ".." +
           std::to_string(m_Request.m_MaxZoom) + " has " + std::to_string(m_Pyramid.tileCount()) + " tiles" +
           inShare + "; one run writes at most " + std::to_string(TilesRequest::MaxTiles) +
           ": choose a smaller area or fewer zoom levels, or split the work with --shard";
}

std::optional<TileWriteFailure> TilesOperation::run(GeneratorSource& a_Generators, TileWriter& a_Writer,
                                                    const JobControl& a_Job) const
{
    const int threads = std::max(1, m_Request.m_Threads);
    const std::size_t workers =
        static_cast<std::size_t>(std::clamp<std::int64_t>(m_Share.tileCount(), 1, threads));
    // All threads' generators are taken, even with fewer workers: 3 tiles and 8 threads make 3
    // workers holding 3, 3 and 2 generators. An empty share still gets one worker.
    GeneratorList taken = a_Generators.take(static_cast<std::size_t>(threads));
    std::vector<GeneratorList> dealt(workers);
    for (std::size_t index = 0; index < taken.size(); ++index)
    {
        dealt[index % workers].push_back(std::move(taken[index]));
    }
    // Each worker's generators go back to a_Generators when the run is over.
    std::vector<std::unique_ptr<HeldGenerators>> held;
    for (GeneratorList& list : dealt)
    {
        held.push_back(std::make_unique<HeldGenerators>(a_Generators, std::move(list)));
    }

    FirstFailure failure;
    const bool complete = runInParallel(
        static_cast<std::size_t>(m_Share.tileCount()), workers,
        [&](std::size_t a_Unit, std::size_t a_Worker)
        {
            if (failure.happened())
            {
                return;
            }
            const TileAddress tile = m_Share.tile(static_cast<std::int64_t>(a_Unit)).first;
            HeldGenerators& generators = *held[a_Worker];
            // The tile uses every generator its worker holds; drawTilePng() takes them from the
            // worker's own source, not from a_Generators.
            const TileRequest request{tile, m_Request.m_Palette, static_cast<int>(generators.size())};
            const std::string png = drawTilePng(request, generators);
            if (png.empty())
            {
                failure.record({"not enough memory to draw tile " + a_Writer.tileName(tile)});
                return;
            }
            if (auto problem = a_Writer.write(tile, png))
            {
                failure.record(std::move(*problem));
            }
        },
        a_Job);
    // A recorded failure takes precedence over the stop message.
    if (!complete && !failure.happened())
    {
        return TileWriteFailure{"stopped before every tile was written"};
    }
    return failure.failure();
}
