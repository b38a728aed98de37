#pragma once

#include "render/TileGeometry.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

/** Which picture a tile request asks for: the world generation, a seed override and the tile. */
struct TileKey
{
    std::int64_t m_Generation = 0;
    std::optional<int> m_Seed;
    TileAddress m_Tile;

    bool operator==(const TileKey& a_Other) const
    {
        return (m_Generation == a_Other.m_Generation) && (m_Seed == a_Other.m_Seed) &&
               (m_Tile == a_Other.m_Tile);
    }
};

struct TileKeyHash
{
    std::size_t operator()(const TileKey& a_Key) const;
};

/** Encoded tiles, shared with the requests that send them. */
using TilePng = std::shared_ptr<const std::string>;

/**
 * The encoded tiles in memory, up to a byte budget that counts each tile's size and bookkeeping;
 * the least recently used go first. Thread-safe.
 */
class TileCache
{
public:
    explicit TileCache(std::size_t a_MaxBytes);

    /** The tile, which becomes the most recently used; nullptr when absent. */
    TilePng find(const TileKey& a_Key);

    /** Adds or replaces a tile; does nothing for a tile larger than the whole budget. */
    void insert(const TileKey& a_Key, TilePng a_Png);

    /** Drops every tile of another generation than a_Generation. */
    void keepOnlyGeneration(std::int64_t a_Generation);

    /** The bytes counted against the budget. */
    std::size_t usedBytes() const;

    /** What one entry costs besides its PNG bytes: list node, hash node, key and string header. */
    static constexpr std::size_t EntryOverhead = 192;

private:
    using Entry = std::pair<TileKey, TilePng>;

    void erase(std::list<Entry>::iterator a_Entry);

    std::size_t m_MaxBytes;
    std::size_t m_UsedBytes = 0;
    mutable std::mutex m_Mutex;
    std::list<Entry> m_Entries; ///< most recently used first
    std::unordered_map<TileKey, std::list<Entry>::iterator, TileKeyHash> m_Index;
};
