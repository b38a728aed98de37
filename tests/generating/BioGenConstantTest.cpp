/*
 * Checks that the constant generator fills whole chunks with the configured biome, and what it
 * does with a missing or unknown setting. Each case builds an ini, lets the generator read it
 * while the fixture collects the warnings, then compares the warnings, the ini and the generated
 * chunks.
 */
#include "generating/BioGenConstant.h"

#include "GeneratorTesting.h"
#include "support/WarningCapture.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

struct sConstantCase
{
    const char* m_Setting; // nullptr: the key is missing
    int m_Expected;
    std::vector<std::string> m_Warnings;
};

void PrintTo(const sConstantCase& a_Case, std::ostream* a_Out)
{
    *a_Out << (a_Case.m_Setting ? a_Case.m_Setting : "(missing)");
}

class BioGenConstantTest : public testing::TestWithParam<sConstantCase>
{
protected:
    cWarningCapture m_Log;
};

TEST_P(BioGenConstantTest, FillsEveryChunkWithTheBiome)
{
    GeneratorSettings settings;
    if (GetParam().m_Setting != nullptr)
    {
        settings.emplace_back("ConstantBiome", GetParam().m_Setting);
    }
    cIniFile ini = MakeGeneratorIni(settings);
    cBioGenConstant generator;
    generator.ReadSettings(ini, m_Log);

    EXPECT_EQ(m_Log.Messages(), GetParam().m_Warnings);
    // With the key missing, an empty text rather than "unset" must come back: reading the settings
    // has added the key with an empty value.
    EXPECT_EQ(ini.GetOrSetString("Generator", "ConstantBiome", "unset"),
              GetParam().m_Setting ? GetParam().m_Setting : "");
    // The last pair takes the chunk coordinates to the ends of the int range.
    for (const auto& [chunkX, chunkZ] : {std::pair{0, 0}, std::pair{-7, 12}, std::pair{INT_MIN, INT_MAX}})
    {
        BiomeMap expected;
        expected.fill(static_cast<BiomeType>(GetParam().m_Expected));
        EXPECT_EQ(GenerateChunk(generator, chunkX, chunkZ), expected);
    }
}

// Names match in any case and numbers are taken as ids; anything else falls back to Plains with a
// warning.
INSTANTIATE_TEST_SUITE_P(
    Settings, BioGenConstantTest,
    testing::Values(
        sConstantCase{
            nullptr, 1, {"[Generator]::ConstantBiome value \"\" not recognized, using \"Plains\"."}},
        sConstantCase{"desert", 2, {}}, sConstantCase{"2", 2, {}}, sConstantCase{"0", 0, {}},
        sConstantCase{"Tundra", 12, {}},
        sConstantCase{
            "Lava", 1, {"[Generator]::ConstantBiome value \"Lava\" not recognized, using \"Plains\"."}}));

} // namespace
