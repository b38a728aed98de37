#pragma once

// Helpers shared by the generator tests: configuring a generator from in-memory settings and
// looking at the maps it produces.

#include "generating/BiomeGen.h"
#include "support/IniFile.h"
#include "support/Logging.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

/** Values of section "Generator", in the order in which they are stored. */
using GeneratorSettings = std::vector<std::pair<std::string, std::string>>;

/** An in-memory INI whose section "Generator" holds the settings. */
inline cIniFile MakeGeneratorIni(const GeneratorSettings& a_Settings)
{
    cIniFile ini;
    for (const auto& [name, value] : a_Settings)
    {
        ini.GetOrSetString("Generator", name, value);
    }
    return ini;
}

/** A generator of the given class, constructed with a_Args and configured from the settings. */
template <typename Generator, typename... Args>
std::unique_ptr<Generator> MakeConfigured(const GeneratorSettings& a_Settings, Args... a_Args)
{
    cIniFile ini = MakeGeneratorIni(a_Settings);
    auto generator = std::make_unique<Generator>(a_Args...);
    generator->ReadSettings(ini, LogWarningSink());
    return generator;
}

inline BiomeMap GenerateChunk(cBiomeGen& a_Generator, int a_ChunkX, int a_ChunkZ)
{
    BiomeMap map;
    map.fill(NoBiome);
    a_Generator.GenerateBiomes(a_ChunkX, a_ChunkZ, map);
    return map;
}

/** Floor division for block-to-chunk conversion in tests with ordinary coordinates. */
inline int FloorDiv16(int a_Block)
{
    return (a_Block >= 0) ? (a_Block / 16) : -((15 - a_Block) / 16);
}

/** The biome of one block column. */
inline BiomeType BiomeAtBlock(cBiomeGen& a_Generator, int a_X, int a_Z)
{
    const int chunkX = FloorDiv16(a_X);
    const int chunkZ = FloorDiv16(a_Z);
    const BiomeMap map = GenerateChunk(a_Generator, chunkX, chunkZ);
    return map[(a_X - 16 * chunkX) + 16 * (a_Z - 16 * chunkZ)];
}

/** Every biome value that occurs in the chunks of the rectangle, given in chunk coordinates. */
inline std::set<int> BiomesInChunks(cBiomeGen& a_Generator, int a_ChunkX, int a_ChunkZ, int a_Width,
                                    int a_Height)
{
    std::set<int> biomes;
    for (int chunkZ = a_ChunkZ; chunkZ < a_ChunkZ + a_Height; chunkZ++)
    {
        for (int chunkX = a_ChunkX; chunkX < a_ChunkX + a_Width; chunkX++)
        {
            const BiomeMap map = GenerateChunk(a_Generator, chunkX, chunkZ);
            biomes.insert(map.begin(), map.end());
        }
    }
    return biomes;
}

/** The start value of a 32-bit FNV-1a hash. */
constexpr std::uint32_t FnvOffsetBasis = 2166136261u;

/** FNV-1a of the map's 256 values, each as 4 little-endian bytes, continuing from a_Hash. */
inline std::uint32_t HashBiomeMap(const BiomeMap& a_Map, std::uint32_t a_Hash = FnvOffsetBasis)
{
    std::uint32_t hash = a_Hash;
    for (const BiomeType biome : a_Map)
    {
        const auto value = static_cast<std::uint32_t>(biome);
        for (int shift = 0; shift < 32; shift += 8)
        {
            hash = (hash ^ ((value >> shift) & 0xFFu)) * 16777619u;
        }
    }
    return hash;
}
