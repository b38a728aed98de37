#pragma once

// The generator interface: fill one chunk's 16 x 16 block columns with biomes.

#include "generating/BiomeDef.h"

#include <array>
#include <memory>

class cIniFile;

/** The biomes of one chunk; column (x, z) is at index x + 16 * z. */
using BiomeMap = std::array<BiomeType, 16 * 16>;

class cBiomeGen
{
public:
    virtual ~cBiomeGen() = default;

    /** Writes all 256 entries of a_BiomeMap for the chunk; depends only on the coordinates and settings. */
    virtual void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) = 0;

    /** Reads the generator's settings from section "Generator", storing defaults for missing keys. */
    virtual void ReadSettings(cIniFile& a_IniFile) { (void)a_IniFile; }
};

using BiomeGenPtr = std::shared_ptr<cBiomeGen>;
