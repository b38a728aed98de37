#pragma once

// Generators of the example worlds, and brute-force answers to compare the searches with.

#include "generating/BiomeGen.h"
#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace search_testing
{

/** The settings of examples/<a_Folder>/world.ini. */
inline cIniFile exampleSettings(const std::string& a_Folder)
{
    cIniFile ini;
    EXPECT_TRUE(ini.ReadFile(std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples/" + a_Folder + "/world.ini"));
    return ini;
}

/** A generator of the example's settings with the given seed. */
inline std::unique_ptr<cBiomeGen> exampleGenerator(const std::string& a_Folder, int a_Seed)
{
    cIniFile ini = exampleSettings(a_Folder);
    bool seedIndependent = false;
    return BiomeGenFromIni(ini, a_Seed, seedIndependent);
}

/** The generator of the example with the seed its file names. */
inline std::unique_ptr<cBiomeGen> exampleGenerator(const std::string& a_Folder)
{
    cIniFile ini = exampleSettings(a_Folder);
    bool seedIndependent = false;
    return BiomeGenFromIni(ini, ReadWorldSeed(ini), seedIndependent);
}

/** The biome of one block column, from its whole chunk: the definition every search must match. */
inline BiomeType biomeAt(cBiomeGen& a_Generator, int a_X, int a_Z)
{
    BiomeMap map;
    const int chunkX = (a_X >= 0) ? a_X / 16 : ~(~a_X / 16);
    const int chunkZ = (a_Z >= 0) ? a_Z / 16 : ~(~a_Z / 16);
    a_Generator.GenerateBiomes(chunkX, chunkZ, map);
    return map[static_cast<unsigned>(a_X - 16 * chunkX) + 16 * static_cast<unsigned>(a_Z - 16 * chunkZ)];
}

} // namespace search_testing
