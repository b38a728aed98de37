/*
 * Checks how a generator and a world seed are read from an ini file, and what the reading writes
 * back. Each generator case starts with an empty ini, stores at most the BiomeGen value, builds
 * the generator and then compares its class, its seed flag, the log and the resulting "Generator"
 * section. The seed cases do the same with the single value they need. An ini is therefore both
 * input and output of the calls under test.
 */
#include "generating/BiomeGenFactory.h"

#include "generating/BioGenCheckerboard.h"
#include "generating/BioGenConstant.h"
#include "generating/BioGenDistortedVoronoi.h"
#include "generating/BioGenMultiStepMap.h"
#include "generating/BioGenTwoLevel.h"
#include "generating/BioGenVoronoi.h"
#include "support/IniFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

using ValueList = std::vector<std::pair<std::string, std::string>>;

// The cast gives null for a generator of another class and for a null pointer, so both count as a
// mismatch. As a plain function template it can be stored as a function pointer in the case table.
template <typename Generator>
bool IsA(const cBiomeGen* a_Generator)
{
    return dynamic_cast<const Generator*>(a_Generator) != nullptr;
}

/** The values of section "Generator", in order. */
ValueList GeneratorValues(const cIniFile& a_Ini)
{
    ValueList values;
    const int key = a_Ini.IndexOfKey("Generator");
    // A negative key means that the section does not exist. The loop then never asks for its
    // values, and the result is empty.
    for (int value = 0; (key >= 0) && (value < a_Ini.GetNumValues(key)); value++)
    {
        values.emplace_back(a_Ini.GetValueName(key, value), a_Ini.GetValue(key, value));
    }
    return values;
}

// The order matters, because the list is compared with the section value by value in stored order.
const ValueList MultiStepDefaults = {{"MultiStepMapOceanCellSize", "384"},
                                     {"MultiStepMapMushroomIslandSize", "64"},
                                     {"MultiStepMapRiverCellSize", "384"},
                                     {"MultiStepMapRiverWidth", "0.125000"},
                                     {"MultiStepMapLandBiomeSize", "1024"}};

const char* const NotSetWarning = "[Generator] BiomeGen value not set in world.ini, using \"MultiStepMap\".";

struct sKindCase
{
    const char* m_BiomeGen; // nullptr: the key is missing
    // One of the IsA instances, which lets a table of plain values name a C++ class.
    bool (*m_IsExpectedKind)(const cBiomeGen*);
    bool m_SeedIndependent;
    // The complete log in order; an empty list demands that nothing is logged.
    std::vector<std::string> m_Warnings;
    ValueList m_AddedValues; // after "BiomeGen"
};

void PrintTo(const sKindCase& a_Case, std::ostream* a_Out)
{
    *a_Out << '"' << (a_Case.m_BiomeGen ? a_Case.m_BiomeGen : "(missing)") << '"';
}

class BiomeGenFromIniTest : public testing::TestWithParam<sKindCase>
{
protected:
    // Built with the fixture and so before the test body, which lets it see the messages logged
    // while the generator is built.
    cLogCapture m_Log;
};

TEST_P(BiomeGenFromIniTest, BuildsTheKindAndStoresItsKeys)
{
    cIniFile ini;
    if (GetParam().m_BiomeGen != nullptr)
    {
        // The ini is still empty here, so the call stores the text instead of finding an older
        // value.
        ini.GetOrSetString("Generator", "BiomeGen", GetParam().m_BiomeGen);
    }
    // Starts as the opposite of the expected flag, so the test fails if BiomeGenFromIni leaves it
    // untouched.
    bool seedIndependent = !GetParam().m_SeedIndependent;
    const std::unique_ptr<cBiomeGen> generator = BiomeGenFromIni(ini, 1234, seedIndependent);

    EXPECT_TRUE(GetParam().m_IsExpectedKind(generator.get()));
    EXPECT_EQ(seedIndependent, GetParam().m_SeedIndependent);
    EXPECT_EQ(m_Log.Messages(), GetParam().m_Warnings);

    // A missing BiomeGen is expected to be stored as an empty value, not as "MultiStepMap". An
    // unknown kind such as "Spiral" likewise keeps its own text even though another kind is built.
    ValueList expected = {{"BiomeGen", GetParam().m_BiomeGen ? GetParam().m_BiomeGen : ""}};
    expected.insert(expected.end(), GetParam().m_AddedValues.begin(), GetParam().m_AddedValues.end());
    EXPECT_EQ(GeneratorValues(ini), expected);
    // Building must not add a second section, which the comparison of the "Generator" values alone
    // would not show.
    EXPECT_EQ(ini.GetNumKeys(), 1);
}

// Kinds match in any letter case, but "voronoi " with its trailing blank is unknown and falls back
// with a warning. An empty text is treated like a missing key. An empty biome list is stored
// silently, whereas an empty ConstantBiome gives a warning.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BiomeGenFromIniTest,
    testing::Values(
        sKindCase{nullptr, IsA<cBioGenMultiStepMap>, false, {NotSetWarning}, MultiStepDefaults},
        sKindCase{"", IsA<cBioGenMultiStepMap>, false, {NotSetWarning}, MultiStepDefaults},
        sKindCase{"MultiStepMap", IsA<cBioGenMultiStepMap>, false, {}, MultiStepDefaults},
        sKindCase{"multistepmap", IsA<cBioGenMultiStepMap>, false, {}, MultiStepDefaults},
        sKindCase{"Spiral",
                  IsA<cBioGenMultiStepMap>,
                  false,
                  {"Unknown BiomeGen \"Spiral\", using \"MultiStepMap\" instead."},
                  MultiStepDefaults},
        sKindCase{"voronoi ",
                  IsA<cBioGenMultiStepMap>,
                  false,
                  {"Unknown BiomeGen \"voronoi \", using \"MultiStepMap\" instead."},
                  MultiStepDefaults},
        sKindCase{"constant",
                  IsA<cBioGenConstant>,
                  true,
                  {"[Generator]::ConstantBiome value \"\" not recognized, using \"Plains\"."},
                  {{"ConstantBiome", ""}}},
        sKindCase{"Checkerboard",
                  IsA<cBioGenCheckerboard>,
                  true,
                  {},
                  {{"CheckerBoardBiomes", ""}, {"CheckerboardBiomeSize", "64"}}},
        sKindCase{
            "VORONOI", IsA<cBioGenVoronoi>, false, {}, {{"VoronoiCellSize", "64"}, {"VoronoiBiomes", ""}}},
        sKindCase{"DistortedVoronoi",
                  IsA<cBioGenDistortedVoronoi>,
                  false,
                  {},
                  {{"DistortedVoronoiCellSize", "96"}, {"DistortedVoronoiBiomes", ""}}},
        sKindCase{"TwoLevel", IsA<cBioGenTwoLevel>, false, {}, {}}));

struct sSeedCase
{
    const char* m_Text; // nullptr: the key is missing
    int m_Expected;
};

class ReadWorldSeedTest : public testing::TestWithParam<sSeedCase>
{
};

TEST_P(ReadWorldSeedTest, ReadsOrStoresTheSeed)
{
    cIniFile ini;
    if (GetParam().m_Text != nullptr)
    {
        ini.GetOrSetString("Seed", "Seed", GetParam().m_Text);
    }
    EXPECT_EQ(ReadWorldSeed(ini), GetParam().m_Expected);
    // The fallback "unset" would come back if nothing had been stored, so reading "0" proves that
    // the missing seed was written. Text that is present stays as it was: "x" reads as 0 but is
    // still "x" in the ini.
    EXPECT_EQ(ini.GetOrSetString("Seed", "Seed", "unset"), GetParam().m_Text ? GetParam().m_Text : "0");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReadWorldSeedTest,
                         testing::Values(sSeedCase{nullptr, 0}, sSeedCase{"5", 5}, sSeedCase{"-12", -12},
                                         sSeedCase{"x", 0}));

} // namespace
