#pragma once

#include "generating/BiomeGen.h"
#include "generating/GridClimate.h"
#include "generating/GridDistortion.h"
#include "generating/ThreeOctaveNoise.h"
#include "noise/GridInterpolation.h"

#include <array>
#include <cstdint>
#include <memory>

/** The default generator: ocean and land cells, mushroom islands, rivers, frozen water and climate biomes. */
class cBioGenMultiStepMap : public cBiomeGen
{
public:
    /** Seeds the noise from the world seed; the settings start at their defaults. */
    explicit cBioGenMultiStepMap(int a_Seed);

    /** Builds the map in five steps, each refining the previous; keeps no state between calls. */
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override;

    /** The five steps for single columns, each with the ocean cells and grids of its own chunk. */
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override;

    /** The five steps for single columns, with the distortion and climate nodes and the river noise
    of a tile of the grid evaluated together, and its ocean cells computed once each (or, for tiles
    whose cells would be too many or whose coordinates wrap, kept in a cache from call to call). */
    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override;

    /** Reads the five "MultiStepMap..." settings; sizes that would divide by zero or overflow are clamped. */
    void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings) override;

    /** Ocean, mushroom island and shore, Plains (where no cell is near), frozen ocean, the land table,
    and river and frozen river unless the river width leaves no band. */
    BiomeIdSet PossibleBiomes() const override;

private:
    /** The 9 x 9 ocean cells around a chunk's cell, element (i, j) at 9 * i + j, and the squared
    distances that decide between mushroom island, shore and ocean. */
    struct sOceanCells
    {
        static constexpr int Span = 9;
        std::array<int, Span * Span> m_PointX;
        std::array<int, Span * Span> m_PointZ;
        std::array<BiomeType, Span * Span> m_Kind;
        std::uint64_t m_IslandLimit;
        std::uint64_t m_ShoreLimit;
        std::uint64_t m_SearchStart;
        // The centre cell of the window and the cell size: cell (i, j) is cell
        // (m_CellX + i - 4, m_CellZ + j - 4).
        int m_CellX;
        int m_CellZ;
        int m_CellSize;
    };

    /** Step 1: every column becomes ocean, mushroom island or shore, or NoBiome for undecided land. */
    void MarkOceanLandAndMushroom(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) const;

    /** Step 2: undecided land inside the band of the river noise becomes River. */
    void CarveRivers(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) const;

    /** Step 3: temperature and humidity, 0 .. 255, of every column, element (z, x) at 17 * z + x. */
    void ComputeClimate(int a_ChunkX, int a_ChunkZ, IntGrid17& a_Temperature, IntGrid17& a_Humidity) const;

    /** Step 4: ocean and river columns at temperature 64 or below freeze. */
    void FreezeWater(const IntGrid17& a_Temperature, BiomeMap& a_BiomeMap) const;

    /** Step 5: every remaining undecided column takes its land biome from temperature and humidity. */
    void FillLandBiomes(const IntGrid17& a_Temperature, const IntGrid17& a_Humidity,
                        BiomeMap& a_BiomeMap) const;

    /** Where a column looks for its nearest ocean cell: displaced by half a cell at most. */
    using cOceanDistortion = cThreeOctaveDistortion<cQuotientArgs, cOctaveNoise2D>;

    /** The river, temperature and humidity noise sums. */
    using cColumnNoise = cOctaveSum<cOctaveNoise2D>;

    /** Whether the river noise sum a_Noise lies inside the river band. */
    bool IsRiver(double a_Noise) const
    {
        // Both comparisons are false for a NaN width, which then carves nothing.
        return (a_Noise > 0) && (a_Noise < m_RiverWidth);
    }

    /** The jittered points and land/ocean kinds of the cells around cell (a_CellX, a_CellZ). */
    void ComputeOceanCells(int a_CellX, int a_CellZ, sOceanCells& a_Cells) const;

    /** Turns every inner ocean cell whose eight neighbours are ocean too into a mushroom island. */
    static void MarkMushroomIslands(sOceanCells& a_Cells);

    /** The kind of the inner cell whose point is nearest to (a_X, a_Z); mushroom cells by distance. */
    static BiomeType NearestCellBiome(const sOceanCells& a_Cells, int a_X, int a_Z);

    /** The biome of a column whose nearest cell, of kind a_Kind (after marking), is a_Distance away. */
    static BiomeType OceanCellBiome(const sOceanCells& a_Cells, BiomeType a_Kind, std::uint64_t a_Distance);

    /** Everything of the window around cell (a_CellX, a_CellZ) but its cells: centre, size and limits. */
    void SetOceanWindow(int a_CellX, int a_CellZ, sOceanCells& a_Cells) const;

    /** The ocean cells of the chunks of single columns, built from a cache of single cells. */
    class cColumnOceanCells;

    /** Forgets the ocean cells that GenerateGrid keeps between calls; they depend on the settings. */
    void ForgetGridOceanCells();

    /** The point and the kind, before mushroom marking, of ocean cell (a_CellX, a_CellZ). */
    void ComputeOceanCell(int a_CellX, int a_CellZ, int& a_PointX, int& a_PointZ, BiomeType& a_Kind) const;

    /** ComputeOceanCell for the a_Count cells (a_CellX, a_CellZs[k]), into element k of each array. */
    void ComputeOceanCellRow(int a_CellX, const int* a_CellZs, int a_Count, int* a_PointX, int* a_PointZ,
                             BiomeType* a_Kind) const;

    /** The ocean cells of every window that the columns of a band of a grid tile need, computed once each. */
    class cOceanCellLattice;

    /** GenerateGrid's steps on one tile of the grid. */
    class cGridTileBiomes;

    /** Whether the river noise at block (a_X, a_Z) lies inside the river band (step 2 for one column). */
    bool IsRiverAt(int a_X, int a_Z) const;

    /** The temperature and humidity noise sums at block (a_X, a_Z), as a climate node there holds them. */
    void ClimateNoiseAt(int a_X, int a_Z, double& a_Temperature, double& a_Humidity) const;

    /** NearestCellBiome for every column of a chunk at its distorted position, skipping the cells that
    cannot be nearest anywhere in the chunk. */
    static void NearestCellBiomes(const sOceanCells& a_Cells, const IntGrid17& a_DistortedX,
                                  const IntGrid17& a_DistortedZ, BiomeMap& a_BiomeMap);

    /** NearestCellBiome at a_Count positions (a_Xs[k], a_Zs[k]) that share a_Cells, into a_Biomes[k],
    skipping the cells that cannot be nearest at any of them. */
    static void NearestCellBiomesAt(const sOceanCells& a_Cells, const int* a_Xs, const int* a_Zs, int a_Count,
                                    BiomeType* a_Biomes);

    // The settings come first: the noise arguments below start from their defaults.
    int m_OceanCellSize = 384;
    int m_MushroomIslandSize = 64;
    int m_RiverCellSize = 384;
    double m_RiverWidth = 0.125;
    float m_LandBiomeSize = 1024.0f;
    // The six seeds world + 1000 .. world + 6000 each serve several of these roles.
    cOceanDistortion m_OceanDistortion;
    cColumnNoise m_RiverNoise;
    cColumnNoise m_TemperatureNoise;
    cColumnNoise m_HumidityNoise;
    // The hash seeds of the ocean cells' points and of their land or ocean kind.
    int m_CellPointSeedX;
    int m_CellPointSeedZ;
    int m_CellKindSeed;
    // The noise arguments of the rivers (X / river cell size) and of the climate (X / land biome size).
    cQuotientArgs m_RiverArgs;
    cQuotientArgs m_ClimateArgs;
    // The buffers of GenerateGrid, kept for the next call.
    cGridDistortion<cOceanDistortion> m_GridDistortion;
    cGridClimate m_GridClimate;
    // The ocean cells of GenerateGrid, kept for the next call: a search's neighbouring grids share
    // most of them. Made on first use.
    struct sOceanCellsDeleter
    {
        void operator()(cColumnOceanCells* a_Cells) const;
        void operator()(cOceanCellLattice* a_Lattice) const;
    };
    std::unique_ptr<cColumnOceanCells, sOceanCellsDeleter> m_GridOceanCells;
    // The cells of the current band of a grid tile; its buffers are kept. Made on first use.
    std::unique_ptr<cOceanCellLattice, sOceanCellsDeleter> m_GridCellLattice;
};
