#pragma once

#include "generating/BiomeGenList.h"

/** Tiles the plane with axis-aligned squares that take the listed biomes in turn. */
class cBioGenCheckerboard : public cBiomeGenList
{
public:
    /** Fills the map; squares whose quotients X / S + Z / S agree share one list entry. */
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override;

    /** Each column's square, from its block coordinates alone. */
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override;

    /** The squares of a tile's columns from one quotient per grid column and one per grid row. */
    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override;

    /** Reads "CheckerBoardBiomes" and "CheckerboardBiomeSize" (sizes below 8 are taken as 8). */
    void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings) override;

    bool Reseed(int a_Seed) override;

private:
    static constexpr int MinSquareSize = 8;

    int m_SquareSize = MinSquareSize;
};
