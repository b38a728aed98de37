#pragma once

// Views for the operations that sample a view as `render` does, and their biomes taken from whole
// chunks as `dump` writes them.

#include "generating/BiomeGen.h"
#include "render/MapView.h"

#include <climits>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

/** The biome of every pixel of a view, taken block by block from whole chunks as `dump` writes them. */
inline std::vector<BiomeType> viewByChunks(cBiomeGen& a_Generator, const MapView& a_View)
{
    std::map<std::pair<std::int64_t, std::int64_t>, BiomeMap> chunks;
    std::vector<BiomeType> biomes;
    for (int py = 0; py < a_View.m_Height; ++py)
    {
        for (int px = 0; px < a_View.m_Width; ++px)
        {
            const std::int64_t x = a_View.blockX(px);
            const std::int64_t z = a_View.blockZ(py);
            const std::int64_t chunkX = (x >= 0) ? x / 16 : -((15 - x) / 16);
            const std::int64_t chunkZ = (z >= 0) ? z / 16 : -((15 - z) / 16);
            auto found = chunks.find({chunkX, chunkZ});
            if (found == chunks.end())
            {
                found = chunks.emplace(std::make_pair(chunkX, chunkZ), BiomeMap{}).first;
                a_Generator.GenerateBiomes(static_cast<int>(chunkX), static_cast<int>(chunkZ), found->second);
            }
            biomes.push_back(
                found->second[static_cast<std::size_t>((x - 16 * chunkX) + 16 * (z - 16 * chunkZ))]);
        }
    }
    return biomes;
}

/** Views of every sampling path, near the origin and at the corners of the int range. */
inline std::vector<MapView> testViews()
{
    std::vector<MapView> views;
    for (const int step : {1, 2, 8})
    {
        views.push_back(MapView{53, 71, 7, -5, step});
        views.push_back(MapView{1, 1, -3, 9, step});
        views.push_back(MapView{140, 9, 1000, 300, step});
        // The corners: the last pixel's block is the largest int, the first one's the smallest.
        views.push_back(MapView{30, 30, INT_MAX - 14 * step, INT_MAX - 14 * step, step});
        views.push_back(MapView{30, 30, INT_MIN + 15 * step, INT_MIN + 15 * step, step});
    }
    return views;
}
