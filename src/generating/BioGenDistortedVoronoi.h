#pragma once

#include "generating/BiomeGenList.h"
#include "generating/DistortionGrid.h"
#include "noise/ValueNoise.h"
#include "noise/VoronoiCellGrid.h"

/** A Voronoi biome map on noise-displaced coordinates, so that the cell borders wiggle. */
class cBioGenDistortedVoronoi : public cBiomeGenList
{
public:
    /** Seeds the noise with the world seed and the grid as the plain Voronoi generator does. */
    explicit cBioGenDistortedVoronoi(int a_Seed);

    /** Fills the map with the biome of the cell nearest to each column's displaced position. */
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override;

    /** Each column's displaced position from the distortion nodes around it, then one look-up. */
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override;

    /** Reads "DistortedVoronoiCellSize" (clamped to 1 .. 8191, with a warning) and "DistortedVoronoiBiomes".
     */
    void ReadSettings(cIniFile& a_IniFile) override;

    bool Reseed(int a_Seed) override;

private:
    /** The displaced position of block (a_X, a_Z): three octaves of noise scaled by the cell size. */
    void DistortCoords(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ) const;

    /** DistortCoords at all nodes of a chunk, with the noise evaluated as grids. */
    void DistortNodes(const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
                      DistortionNodeValues<int>& a_DistortedX, DistortionNodeValues<int>& a_DistortedZ) const;

    cValueNoise m_DistortNoise;
    cVoronoiCellGrid m_CellGrid;
    int m_CellSize = 0;
};
