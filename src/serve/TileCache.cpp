/*
 * Keeps the encoded tiles in a list ordered by use, with an index from key to list position; the
 * list, the index and the byte count change together under one mutex. A hit moves its entry to the
 * front, and an insertion evicts from the back until the new tile fits.
 */
#include "serve/TileCache.h"

std::size_t TileKeyHash::operator()(const TileKey& a_Key) const
{
    std::uint64_t hash = static_cast<std::uint64_t>(a_Key.m_Generation);
    const auto mix = [&hash](std::uint64_t a_Value) { hash = (hash ^ a_Value) * 0x100000001B3ull; };
    // Bit 32 marks a present seed, so seed 0 mixes in 2^32 and no seed mixes in 0. The cast to 32
    // bits keeps a negative seed's sign from spreading over that bit.
    mix(a_Key.m_Seed ? (std::uint64_t{1} << 32) | static_cast<std::uint32_t>(*a_Key.m_Seed) : 0);
    mix(static_cast<std::uint32_t>(a_Key.m_Tile.m_Zoom));
    mix(static_cast<std::uint32_t>(a_Key.m_Tile.m_X));
    mix(static_cast<std::uint32_t>(a_Key.m_Tile.m_Y));
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

TileCache::TileCache(std::size_t a_MaxBytes) : m_MaxBytes(a_MaxBytes) {}

TilePng TileCache::find(const TileKey& a_Key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Index.find(a_Key);
    if (found == m_Index.end())
    {
        return nullptr;
    }
    // Relinks the node without copying it, so the iterator held in m_Index stays valid.
    m_Entries.splice(m_Entries.begin(), m_Entries, found->second);
    return found->second->second;
}

void TileCache::insert(const TileKey& a_Key, TilePng a_Png)
{
    const std::size_t cost = a_Png->size() + EntryOverhead;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Index.find(a_Key);
    if (found != m_Index.end())
    {
        erase(found->second);
    }
    // This also bounds the eviction below: once the list is empty, any remaining cost fits.
    if (cost > m_MaxBytes)
    {
        return;
    }
    while (m_UsedBytes + cost > m_MaxBytes)
    {
        erase(std::prev(m_Entries.end()));
    }
    m_Entries.emplace_front(a_Key, std::move(a_Png));
    m_Index.emplace(a_Key, m_Entries.begin());
    m_UsedBytes += cost;
}

void TileCache::keepOnlyGeneration(std::int64_t a_Generation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();)
    {
        const auto next = std::next(entry);
        if (entry->first.m_Generation != a_Generation)
        {
            erase(entry);
        }
        entry = next;
    }
}

std::size_t TileCache::usedBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UsedBytes;
}

// The caller holds m_Mutex. The list node goes last, because its size and key are still read here.
void TileCache::erase(std::list<Entry>::iterator a_Entry)
{
    m_UsedBytes -= a_Entry->second->size() + EntryOverhead;
    m_Index.erase(a_Entry->first);
    m_Entries.erase(a_Entry);
}
