#pragma once

// The regions of a disc walk handed out to several threads, nearest first, without making them wait
// for one another at the walk's bands.

#include "search/DiscRegions.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace search
{

/**
 * Hands out the regions of a walk one at a time, in the walk's order, to any number of threads. While
 * the threads work through one batch of the walk, one of them reads the next, so that no thread waits
 * for the others at the end of a band. A taker gives a limit, the least distance beyond which it
 * needs nothing (the best result so far), that never grows from call to call: regions farther than
 * it are left out, and the feed ends once no region left can lie within it. Memory stays at two
 * batches of at most a_BatchRegions regions.
 */
class RegionFeed
{
public:
    /** Takes the walk as it stands (restarted where the caller wants it); a_BatchRegions is at least 1. */
    RegionFeed(DiscRegions& a_Walk, std::size_t a_BatchRegions);

    RegionFeed(const RegionFeed&) = delete;
    RegionFeed& operator=(const RegionFeed&) = delete;

    /** Writes the next region whose least squared distance is at most a_Limit into a_Region; false
     * once every region is given or no region left has one. Safe to call from several threads. */
    bool take(std::uint64_t a_Limit, DiscRegion& a_Region);

    /** Every region not given yet has a least squared distance of at least this. */
    std::uint64_t untakenBound() const;

private:
    enum class Ahead
    {
        Empty,   ///< the next batch is not read yet
        Reading, ///< a thread reads it from the walk, outside the lock
        Ready,
        None, ///< the walk is exhausted
    };

    /** Reads the next batch from the walk, outside the lock, on the thread that holds a_Guard. */
    void readAhead(std::unique_lock<std::mutex>& a_Guard);

    DiscRegions& m_Walk; ///< used only by the thread reading ahead
    const std::size_t m_BatchRegions;

    mutable std::mutex m_Lock;
    std::condition_variable m_AheadRead;
    std::vector<DiscRegion> m_Current; ///< sorted by least distance
    std::size_t m_NextIndex = 0;       ///< the first region of m_Current not given yet
    std::uint64_t m_CurrentBound = 0;  ///< the least distance of every region after m_Current
    std::vector<DiscRegion> m_Ahead;   ///< the batch after m_Current
    std::uint64_t m_AheadBound = 0;    ///< the least distance of every region after m_Ahead
    Ahead m_AheadState = Ahead::Empty;
    bool m_WalkExhausted = false; ///< as the walk stood after m_Ahead was read
};

} // namespace search
