#pragma once

// The generator interface: fill one chunk's 16 x 16 block columns with biomes, or give the biomes
// of a sparse set of block columns.

#include "generating/BiomeDef.h"

#include <array>
#include <cstddef>
#include <memory>

class cIniFile;

/** The biomes of one chunk; column (x, z) is at index x + 16 * z. */
using BiomeMap = std::array<BiomeType, 16 * 16>;

/** One block column, by its block coordinates. */
struct sBlockColumn
{
    int m_X;
    int m_Z;
};

class cBiomeGen
{
public:
    virtual ~cBiomeGen() = default;

    /** Writes all 256 entries of a_BiomeMap for the chunk; depends only on the coordinates and settings. */
    virtual void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) = 0;

    /**
     * Writes into a_Biomes[k] the biome of block column a_Columns[k], for k < a_Count: exactly the
     * value that column has in the map GenerateBiomes gives for the chunk holding it. This version
     * generates the whole chunk, once for each run of neighbouring entries that lie in the same
     * chunk; generators override it with a path that computes only what the columns need, which
     * is faster when few columns of a chunk are wanted. Listing the columns of one chunk together
     * helps every version.
     */
    virtual void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes);

    /** Reads the generator's settings from section "Generator", storing defaults for missing keys. */
    virtual void ReadSettings(cIniFile& a_IniFile) { (void)a_IniFile; }

    /**
     * Makes this generator give what a new one built for a_Seed from the same settings gives, without
     * reading the settings again; returns false, changing nothing, for a kind that cannot, which must
     * then be built anew. Searches over many seeds keep one generator per thread this way.
     */
    virtual bool Reseed(int a_Seed)
    {
        (void)a_Seed;
        return false;
    }
};

using BiomeGenPtr = std::shared_ptr<cBiomeGen>;
