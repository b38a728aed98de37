#pragma once

#include "generating/BiomeGen.h"
#include "generating/DistortionGrid.h"
#include "noise/ValueNoise.h"
#include "noise/VoronoiCellGrid.h"

/** Large Voronoi cells choose a biome group, small cells an entry of it, distances its edge or interior
 * biome. */
class cBioGenTwoLevel : public cBiomeGen
{
public:
    /** Seeds both grids and the six distortion noises from the world seed. */
    explicit cBioGenTwoLevel(int a_Seed);

    /** Fills the map from the two cell patterns on noise-distorted coordinates. */
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override;

    /** Each column's displaced position from the distortion nodes around it, then two look-ups. */
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override;

    /** Reads nothing: sets the fixed cell sizes of the two grids. */
    void ReadSettings(cIniFile& a_IniFile) override;

    bool Reseed(int a_Seed) override;

private:
    /** The displaced position of block (a_X, a_Z). */
    void DistortCoords(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ) const;

    /** The biome of a column from the values of its large and small cells and its small-cell distances. */
    static BiomeType BiomeOfCells(int a_LargeValue, int a_SmallValue, int a_MinDist1, int a_MinDist2);

    /** DistortCoords at all nodes of a chunk, with the noise evaluated as grids. */
    void DistortNodes(const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
                      DistortionNodeValues<int>& a_DistortedX, DistortionNodeValues<int>& a_DistortedZ) const;

    cVoronoiCellGrid m_LargeCells;
    cVoronoiCellGrid m_SmallCells;
    cValueNoise m_DistortX1;
    cValueNoise m_DistortX2;
    cValueNoise m_DistortX3;
    cValueNoise m_DistortZ1;
    cValueNoise m_DistortZ2;
    cValueNoise m_DistortZ3;
};
