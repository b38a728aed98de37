#pragma once

#include "chunks/ChunkSource.h"
#include "render/ChunkImage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

/** Chunk coordinates (X, Z) as tests record them. */
using ChunkCoords = std::pair<int, int>;

/**
 * A chunk source for tests. It paints every chunk with a pattern that names the source (its tag),
 * the chunk and the pixel, records each request in the order the fills began, and can hold fills
 * back until the test releases them, which keeps loaders "running" for as long as a test needs.
 */
class ScriptedSource : public ChunkSource
{
public:
    /** A source whose pixels carry a_Tag; fills go through at once until hold() is called. */
    explicit ScriptedSource(std::uint8_t a_Tag = 1);

    /** Records the request, waits while held, then fills the chunk with imageFor(). */
    void fillChunk(int a_ChunkX, int a_ChunkZ, ChunkPtr a_DestChunk) override;

    /** Makes later and waiting fills block until release(). */
    void hold();

    /** Lets every held and future fill go through. */
    void release();

    /** The requested coordinates, in the order the fills began. */
    std::vector<ChunkCoords> requests() const;

    /** How many fills have begun. */
    int requestCount() const;

    /** The chunks handed to fillChunk, observed without keeping them alive. */
    std::vector<std::weak_ptr<Chunk>> filledChunks() const;

    /** Blocks the calling thread until a_Count fills have begun; false on timeout. */
    bool waitForRequests(int a_Count, std::chrono::milliseconds a_Timeout) const;

    /** The pixel word this source paints at column (a_X, a_Z) of a chunk. */
    static std::uint32_t pixel(std::uint8_t a_Tag, int a_ChunkX, int a_ChunkZ, int a_X, int a_Z);

    /** The whole image this source paints for a chunk. */
    static ChunkImage imageFor(std::uint8_t a_Tag, int a_ChunkX, int a_ChunkZ);

    /** The tag of a pixel word painted by some ScriptedSource. */
    static std::uint8_t tagOf(std::uint32_t a_Pixel) { return static_cast<std::uint8_t>(a_Pixel >> 24); }

private:
    const std::uint8_t m_Tag;
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    bool m_Held = false;
    std::vector<ChunkCoords> m_Requests;
    std::vector<std::weak_ptr<Chunk>> m_Chunks;
};
