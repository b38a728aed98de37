#pragma once

#include "serve/GeneratorPool.h"
#include "serve/ServedWorld.h"
#include "serve/TileCache.h"
#include "support/TaskGroup.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

/**
 * Draws tiles on its own worker threads and keeps the encoded tiles in a TileCache. Requests
 * for a tile that is being drawn share that one drawing. Waiting tiles are drawn newest first,
 * so that the tiles of the current view come before those the view has left; a tile that has
 * waited for StaleAfter goes first, though, oldest first among such, so that no request waits
 * much longer than that while newer ones keep arriving. When too many wait, the oldest are given
 * up and their requests told that the server is busy.
 */
class TileService
{
public:
    /** How a request for a tile ends. */
    enum class Outcome
    {
        Ready,
        Busy,   ///< given up because newer tiles were waiting, or the service stopped
        Failed, ///< out of memory
    };

    struct Result
    {
        Outcome m_Outcome;
        TilePng m_Png;
    };

    /** The most tiles that wait for a worker; beyond it the oldest are given up. */
    static constexpr std::size_t MaxWaitingTiles = 512;

    /** How long a tile waits before it is drawn ahead of newer ones: a few draws of the slowest
     * zoom, so that a view's burst of tiles still comes newest first, while the longest wait stays
     * well under a second at full load. */
    static constexpr std::chrono::milliseconds StaleAfter{300};

    /** Hears how a request ends; called once, on a worker thread or the caller's. */
    using Done = std::function<void(Result)>;

    TileService(GeneratorPool& a_Generators, std::size_t a_Threads, std::size_t a_CacheBytes);

    /** Stops the workers. */
    ~TileService();

    TileService(const TileService&) = delete;
    TileService& operator=(const TileService&) = delete;

    /** Asks for the tile of the world; a_Done hears the result, at once when the cache holds it. The
     * tile's problem() must be empty. */
    void request(const std::shared_ptr<const ServedWorld>& a_World, std::optional<int> a_Seed,
                 const TileAddress& a_Tile, Done a_Done);

    /** Drops the cached tiles of other generations, which no request asks for any more. */
    void keepOnlyGeneration(std::int64_t a_Generation);

    /** Gives up every waiting tile and ends the workers; get() answers Busy from then on. */
    void stop();

    /** How many tiles the workers have drawn so far. */
    std::uint64_t drawnTiles() const { return m_DrawnTiles; }

    /** The bytes the cache holds, as counted against its budget. */
    std::size_t cachedBytes() const { return m_Cache.usedBytes(); }

private:
    struct Job
    {
        TileKey m_Key;
        std::shared_ptr<const ServedWorld> m_World;
        std::chrono::steady_clock::time_point m_Queued;
        std::vector<Done> m_Waiters;
    };
    using JobPtr = std::shared_ptr<Job>;

    void work();
    /** Takes the job out of the pending ones and tells its waiters; the caller holds no lock. */
    void finish(const JobPtr& a_Job, const Result& a_Result);
    Result draw(const Job& a_Job);

    GeneratorPool& m_Generators;
    TileCache m_Cache;
    /** Tiles of older generations, drawn for requests that came before a reload, are not cached. */
    std::atomic<std::uint64_t> m_DrawnTiles{0};
    std::atomic<std::int64_t> m_OldestCachedGeneration{std::numeric_limits<std::int64_t>::min()};
    std::mutex m_Mutex;
    std::condition_variable m_WorkArrived;
    bool m_Stopping = false;
    std::deque<JobPtr> m_Waiting; ///< newest at the back
    std::unordered_map<TileKey, JobPtr, TileKeyHash> m_Pending;
    TaskGroup m_Workers;
};
