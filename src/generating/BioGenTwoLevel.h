#pragma once

#include "generating/BiomeGen.h"
#include "generating/GridDistortion.h"
#include "generating/ThreeOctaveNoise.h"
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

    /** The grid in tiles whose columns share their distortion nodes, then two look-ups per column. */
    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override;

    /** Reads nothing: sets the fixed cell sizes of the two grids. */
    void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings) override;

    /** The edge and interior biomes of every entry of every group. */
    BiomeIdSet PossibleBiomes() const override;

private:
    /** Three octaves of 2-D noise per axis, their arguments fractions of X / 8. */
    using cDistortion = cThreeOctaveDistortion<cFineFirstArgs, cOctaveNoise2D>;

    /** The biome of a column from the values of its large and small cells and its small-cell distances. */
    static BiomeType BiomeOfCells(int a_LargeValue, int a_SmallValue, int a_MinDist1, int a_MinDist2);

    /** BiomeOfCells for a_Count columns, column k from element k of each array. */
    static void BiomesOfCells(const int* a_LargeValues, const int* a_SmallValues, const int* a_MinDist1,
                              const int* a_MinDist2, int a_Count, BiomeType* a_Biomes);

    cVoronoiCellGrid m_LargeCells;
    cVoronoiCellGrid m_SmallCells;
    cDistortion m_Distortion;
    cGridDistortion<cDistortion> m_GridDistortion;
};
