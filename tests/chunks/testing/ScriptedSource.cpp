/*
 * Paints chunks with a computed pattern and logs the requests under one mutex. A fill appends its
 * request, wakes the threads in waitForRequests(), sleeps on the same condition variable while
 * m_Held is set, and then delivers the image. Because fills and waiting callers share that
 * variable, both wake-ups use notify_all() and each sleeper checks its own predicate.
 */
#include "chunks/testing/ScriptedSource.h"

#include <cstring>

namespace
{
// A held fill gives up after this long, so that a failing test cannot hang the suite.
constexpr std::chrono::seconds HoldLimit{60};
} // namespace

ScriptedSource::ScriptedSource(std::uint8_t a_Tag) : m_Tag(a_Tag) {}

void ScriptedSource::fillChunk(int a_ChunkX, int a_ChunkZ, ChunkPtr a_DestChunk)
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Requests.emplace_back(a_ChunkX, a_ChunkZ);
        m_Chunks.push_back(a_DestChunk);
        m_Changed.notify_all();
        // The wait gives up the mutex, so release() and the queries can run while a fill is held.
        // The result is ignored: after a timeout the fill simply goes on.
        m_Changed.wait_for(lock, HoldLimit, [this] { return !m_Held; });
    }
    a_DestChunk->setImage(imageFor(m_Tag, a_ChunkX, a_ChunkZ));
}

void ScriptedSource::hold()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held = true;
}

void ScriptedSource::release()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held = false;
    m_Changed.notify_all();
}

std::vector<ChunkCoords> ScriptedSource::requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

int ScriptedSource::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Requests.size());
}

std::vector<std::weak_ptr<Chunk>> ScriptedSource::filledChunks() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Chunks;
}

bool ScriptedSource::waitForRequests(int a_Count, std::chrono::milliseconds a_Timeout) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, a_Timeout,
                              [this, a_Count] { return static_cast<int>(m_Requests.size()) >= a_Count; });
}

// Tag 1, chunk (-1, 2), column (3, 1) gives 0x01FF0213: -1 keeps its low byte FF, and 3 + 16 * 1
// is 0x13. Chunk coordinates 256 apart therefore look the same.
std::uint32_t ScriptedSource::pixel(std::uint8_t a_Tag, int a_ChunkX, int a_ChunkZ, int a_X, int a_Z)
{
    // Tag in the top byte, then the low bytes of the chunk coordinates, then the column index.
    return (std::uint32_t{a_Tag} << 24) | ((static_cast<std::uint32_t>(a_ChunkX) & 0xFFu) << 16) |
           ((static_cast<std::uint32_t>(a_ChunkZ) & 0xFFu) << 8) | static_cast<std::uint32_t>(a_X + 16 * a_Z);
}

ChunkImage ScriptedSource::imageFor(std::uint8_t a_Tag, int a_ChunkX, int a_ChunkZ)
{
    ChunkImage image{};
    for (int z = 0; z < 16; ++z)
    {
        for (int x = 0; x < 16; ++x)
        {
            const std::uint32_t word = pixel(a_Tag, a_ChunkX, a_ChunkZ, x, z);
            std::memcpy(image.data() + 4 * (x + 16 * z), &word, sizeof(word));
        }
    }
    return image;
}
