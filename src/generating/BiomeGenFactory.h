#pragma once

#include "generating/BiomeGen.h"

#include <memory>

class cIniFile;

/** Builds and configures the generator that "BiomeGen" of section "Generator" names. Always returns one. */
std::unique_ptr<cBiomeGen> BiomeGenFromIni(cIniFile& a_IniFile, int a_Seed, bool& a_SeedIndependent);

/** The world seed: value "Seed" of section "Seed", 0 (and stored) when absent. */
int ReadWorldSeed(cIniFile& a_IniFile);
