#pragma once

#include "generating/BiomeGen.h"

/** Gives every block column one configured biome. */
class cBioGenConstant : public cBiomeGen
{
public:
    /** Fills the whole map with the configured biome; the coordinates do not matter. */
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override;

    /** Every column gets the configured biome. */
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override;

    /** Every column of the grid gets the configured biome. */
    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override;

    /** Reads "ConstantBiome"; a text that names no biome gives Plains after a warning. */
    void ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings) override;

    bool Reseed(int a_Seed) override;

    /** The configured biome alone. */
    BiomeIdSet PossibleBiomes() const override { return BiomeIdSet().set(static_cast<std::size_t>(m_Biome)); }

private:
    BiomeType m_Biome = biPlains;
};
