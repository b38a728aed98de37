#pragma once

#include "generating/BiomeGen.h"

#include <memory>

class cIniFile;
class cWarningSink;

/** A generator as the configuration asks for it, and what kind it is. */
struct BuiltBiomeGen
{
    std::unique_ptr<cBiomeGen> m_Generator;
    /** The kind that was built, as "BiomeGen" spells it, e.g. "MultiStepMap"; the fallback kind
     * when the configuration names none or an unknown one. */
    const char* m_Kind;
    /** Whether the generator's output does not depend on the seed. */
    bool m_SeedIndependent;
};

/** Builds and configures the generator that "BiomeGen" of section "Generator" names; what the
settings get wrong goes to a_Warnings. */
BuiltBiomeGen BuildBiomeGen(cIniFile& a_IniFile, int a_Seed, cWarningSink& a_Warnings);

/** The same, with the warnings logged through LogWarning. */
BuiltBiomeGen BuildBiomeGen(cIniFile& a_IniFile, int a_Seed);

/** Builds and configures the generator that "BiomeGen" of section "Generator" names, with the warnings
logged through LogWarning. Always returns one. */
std::unique_ptr<cBiomeGen> BiomeGenFromIni(cIniFile& a_IniFile, int a_Seed, bool& a_SeedIndependent);

/** The world seed: value "Seed" of section "Seed", 0 (and stored) when absent. */
int ReadWorldSeed(cIniFile& a_IniFile);
