#pragma once

#include "generating/BiomeGenList.h"
#include "generating/NearestCellSearch.h"
#include "noise/VoronoiCellGrid.h"

/** Gives each cell of a jittered Voronoi grid a listed biome chosen by the cell's value. */
class cBioGenVoronoi : public cBiomeGenList
{
public:
    /** Seeds the grid from the world seed; the cell size is set by ReadSettings. */
    explicit cBioGenVoronoi(int a_Seed);

    /** Fills the map with the biome of the nearest cell point of each column. */
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override;

    /** One cell look-up per column; columns in one cell reuse the grid's neighbourhood. */
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override;

    /** The grid in tiles whose columns share the points and values of the cells they search. */
    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override;

    /** Reads "VoronoiCellSize" (clamped to 1 .. 8191, with a warning) and "VoronoiBiomes". */
    void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings) override;

private:
    cVoronoiCellGrid m_CellGrid;
    cGridCellSearch m_GridSearch;
};
