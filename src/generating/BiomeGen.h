#pragma once

// The generator interface: fill one chunk's 16 x 16 block columns with biomes, or give the biomes
// of a sparse set of block columns or of a regular grid of them.

#include "generating/BiomeDef.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>

class cIniFile;
class cWarningSink;

/** The biomes of one chunk; column (x, z) is at index x + 16 * z. */
using BiomeMap = std::array<BiomeType, 16 * 16>;

/** A set of biome ids, bit b for id b; every catalogue id is below 256. */
using BiomeIdSet = std::bitset<256>;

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

    /**
     * Writes into a_Out[i + a_Width * j], for 0 <= i < a_Width and 0 <= j < a_Height, the biome of
     * block column (X, Z) = (a_X0 + i * a_Step, a_Z0 + j * a_Step): a_Width * a_Height values in
     * row-major order, X along a row, Z down the rows. a_Out must hold that many.
     *
     * The coordinates are computed in 32-bit two's complement, wrapping modulo 2^32 (as
     * WrapAdd(a_X0, WrapMul(i, a_Step)) does), never in wider or signed overflowing arithmetic: a grid
     * that runs past INT_MAX goes on at INT_MIN, and a step beyond the int range's half simply lands
     * where the wrapped product does. Each value is then exactly the one that the wrapped column
     * (X, Z) has in the map GenerateBiomes gives for its chunk (floor(X / 16), floor(Z / 16)), which
     * is also what GenerateColumns gives for it. Any step is allowed, 0 and negative ones included;
     * a width or height of 0 or less writes nothing.
     *
     * This version hands the columns to GenerateColumns in pieces of rows, at most 256 at a time,
     * without allocating. Generators override it with a path that shares between the columns of
     * the grid what they have in common (cell points, ocean windows, distortion, climate and river
     * nodes); the work is bounded by the grid's size whatever the step. Generators are used by one thread at
     * a time, so overrides may keep scratch buffers of their own between calls.
     */
    virtual void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out);

    /** Reads the generator's settings from section "Generator", storing defaults for missing keys;
    settings it cannot use are reported to a_Warnings. */
    virtual void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
    {
        (void)a_IniFile;
        (void)a_Warnings;
    }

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

    /**
     * Every biome that some block column can get with the current settings, whatever the seed: the
     * exact set or a superset of it, never missing one, so that a biome outside it can be ruled out
     * without generating anything. This version names every id.
     */
    virtual BiomeIdSet PossibleBiomes() const { return BiomeIdSet().set(); }
};

using BiomeGenPtr = std::shared_ptr<cBiomeGen>;
