#pragma once

#include "generating/BiomeGenList.h"
#include "generating/GridDistortion.h"
#include "generating/ThreeOctaveNoise.h"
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

    /** The grid in tiles whose columns share their distortion nodes, then one look-up per column. */
    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override;

    /** Reads "DistortedVoronoiCellSize" (clamped to 1 .. 8191, with a warning) and "DistortedVoronoiBiomes".
     */
    void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings) override;

private:
    /** Three octaves of one 3-D noise, in six slices, with arguments and amplitude from the cell size. */
    using cDistortion = cThreeOctaveDistortion<cFloatQuotientArgs, cOctaveNoiseSlices>;

    cDistortion m_Distortion;
    cVoronoiCellGrid m_CellGrid;
    cGridDistortion<cDistortion> m_GridDistortion;
};
