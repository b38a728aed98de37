// What a generator says it can make: every biome that sampling finds is in its set, over random
// settings and seeds of every kind; the list and constant kinds name exactly their biomes, and the
// fixed kinds leave out the biomes they have no path to.

#include "generating/BiomeGenFactory.h"
#include "generating/BiomeGenList.h"

#include "GeneratorTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace
{

// The INI is local, so the returned generator must not need it any more. The settings have to
// include "BiomeGen", which selects the kind.
std::unique_ptr<cBiomeGen> Build(const GeneratorSettings& a_Settings, int a_Seed)
{
    cIniFile ini = MakeGeneratorIni(a_Settings);
    bool seedIndependent = false;
    return BiomeGenFromIni(ini, a_Seed, seedIndependent);
}

// Duplicates collapse into one bit. Values must not be negative, since the cast would turn them
// into huge indices.
BiomeIdSet IdsOf(std::initializer_list<BiomeType> a_Biomes)
{
    BiomeIdSet ids;
    for (const BiomeType biome : a_Biomes)
    {
        ids.set(static_cast<std::size_t>(biome));
    }
    return ids;
}

/** Random settings of each kind, within the ranges the settings accept without clamping. */
class RandomSettings
{
public:
    // The same seed replays the same sequence of draws, so a failing round can be run again.
    explicit RandomSettings(unsigned a_Seed) : m_Random(a_Seed) {}

    // Both ends are included, and a_Low must not exceed a_High.
    int Between(int a_Low, int a_High) { return std::uniform_int_distribution<int>(a_Low, a_High)(m_Random); }

    // Needs a catalogue that is not empty, because the upper end of the draw is its size minus 1.
    std::string Biome()
    {
        const std::vector<cBiomeName>& catalogue = BiomeCatalogue();
        return catalogue[static_cast<std::size_t>(Between(0, static_cast<int>(catalogue.size()) - 1))].m_Name;
    }

    // Gives one to six entries, possibly with repeated names. Entries after the first get the
    // suffix ":3" with a chance of one in four, which must not change the set of possible biomes.
    std::string BiomeList()
    {
        std::string list = Biome();
        for (int k = Between(0, 5); k > 0; --k)
        {
            list += ", " + Biome() + ((Between(0, 3) == 0) ? ":3" : "");
        }
        return list;
    }

    // Draws new values on every call and returns one entry for each of the six kinds. A kind added
    // to the factory needs an entry here to be sampled.
    std::vector<GeneratorSettings> OfEveryKind()
    {
        // Zero and the negative width are included for the case without rivers. The draw
        // Between(0, 4) below has to match the five entries.
        static const char* const RiverWidths[] = {"-0.1", "0", "0.03", "0.125", "0.6"};
        return {
            {{"BiomeGen", "Constant"}, {"ConstantBiome", Biome()}},
            {{"BiomeGen", "Checkerboard"},
             {"CheckerBoardBiomes", BiomeList()},
             {"CheckerboardBiomeSize", std::to_string(Between(8, 300))}},
            {{"BiomeGen", "Voronoi"},
             {"VoronoiBiomes", BiomeList()},
             {"VoronoiCellSize", std::to_string(Between(1, 600))}},
            {{"BiomeGen", "DistortedVoronoi"},
             {"DistortedVoronoiBiomes", BiomeList()},
             {"DistortedVoronoiCellSize", std::to_string(Between(1, 600))}},
            {{"BiomeGen", "TwoLevel"}},
            {{"BiomeGen", "MultiStepMap"},
             {"MultiStepMapOceanCellSize", std::to_string(Between(2, 800))},
             {"MultiStepMapMushroomIslandSize", std::to_string(Between(0, 200))},
             {"MultiStepMapRiverCellSize", std::to_string(Between(1, 800))},
             {"MultiStepMapRiverWidth", RiverWidths[Between(0, 4)]},
             {"MultiStepMapLandBiomeSize", std::to_string(Between(1, 3000))}},
        };
    }

private:
    // Shared by all the draws, so an added or removed draw changes every setting, seed and grid
    // that follows it.
    std::mt19937 m_Random;
};

// Gives a failure message enough to rebuild the world by hand, for example "seed 5,
// BiomeGen=Constant, ConstantBiome=Hell".
std::string Describe(const GeneratorSettings& a_Settings, int a_Seed)
{
    std::string text = "seed " + std::to_string(a_Seed);
    for (const auto& [name, value] : a_Settings)
    {
        text += ", " + name + "=" + value;
    }
    return text;
}

} // namespace

TEST(PossibleBiomesTest, SamplingFindsNoBiomeOutsideTheSet)
{
    // With 30 rounds, six kinds and two grids of 48 x 48, the test samples 829,440 columns.
    RandomSettings random(20270105);
    for (int round = 0; round < 30; ++round)
    {
        for (const GeneratorSettings& settings : random.OfEveryKind())
        {
            const int seed = random.Between(INT_MIN, INT_MAX);
            const std::unique_ptr<cBiomeGen> generator = Build(settings, seed);
            // The set is taken before anything is generated, so it has to follow from the
            // configuration and not from biomes already seen.
            const BiomeIdSet possible = generator->PossibleBiomes();
            // A fine grid shows borders and small features (shores, rivers), a coarse one far places.
            constexpr int Side = 48;
            std::vector<BiomeType> biomes(Side * Side);
            // Steps of 1 to 7 span at most 330 blocks along a side, while steps of 50 to 5000 span
            // from about 2,350 to 235,000.
            for (const int step : {1 + random.Between(0, 6), random.Between(50, 5000)})
            {
                generator->GenerateGrid(random.Between(-1000000, 1000000), random.Between(-1000000, 1000000),
                                        step, Side, Side, biomes.data());
                for (const BiomeType biome : biomes)
                {
                    // The sign is tested first so that a negative value fails here instead of
                    // becoming a huge index. The assertion ends the test at the first stray biome,
                    // as one missing entry could otherwise be reported for thousands of columns.
                    ASSERT_TRUE((biome >= 0) && possible.test(static_cast<std::size_t>(biome)))
                        << "biome " << biome << " sampled but not possible: " << Describe(settings, seed);
                }
            }
        }
    }
}

TEST(PossibleBiomesTest, ListAndConstantKindsNameTheirBiomesExactly)
{
    struct sCase
    {
        GeneratorSettings m_Settings;
        BiomeIdSet m_Expected;
    };
    // The lists mix names, a count suffix, a numeric id (21 is biJungle) and a repeated name, and
    // the comparison is exact, so a superset fails too.
    const std::vector<sCase> cases = {
        {{{"BiomeGen", "Constant"}, {"ConstantBiome", "Hell"}}, IdsOf({biHell})},
        {{{"BiomeGen", "Checkerboard"}, {"CheckerBoardBiomes", "Ocean:3, Sky, 21"}},
         IdsOf({biOcean, biSky, biJungle})},
        {{{"BiomeGen", "Voronoi"}, {"VoronoiBiomes", "Desert, Desert, Mesa"}}, IdsOf({biDesert, biMesa})},
        {{{"BiomeGen", "DistortedVoronoi"}, {"DistortedVoronoiBiomes", "Swampland"}}, IdsOf({biSwampland})},
    };
    for (const sCase& entry : cases)
    {
        EXPECT_EQ(Build(entry.m_Settings, 5)->PossibleBiomes(), entry.m_Expected)
            << Describe(entry.m_Settings, 5);
    }
    // A list that names nothing usable falls back to the default list, and so does the set.
    BiomeIdSet defaults;
    for (const BiomeType biome : cBiomeGenList::DefaultBiomeList)
    {
        defaults.set(static_cast<std::size_t>(biome));
    }
    // "nothing" is no biome name, so the list ends up without entries.
    EXPECT_EQ(Build({{"BiomeGen", "Voronoi"}, {"VoronoiBiomes", "nothing"}}, 5)->PossibleBiomes(), defaults);
}

TEST(PossibleBiomesTest, FixedKindsLeaveOutWhatTheyCannotMake)
{
    const BiomeIdSet twoLevel = Build({{"BiomeGen", "TwoLevel"}}, 1)->PossibleBiomes();
    // The positive checks keep an empty set from passing the negative ones that follow.
    EXPECT_TRUE(twoLevel.test(biMushroomShore) && twoLevel.test(biMesaBryce) && twoLevel.test(biJungleEdgeM));
    EXPECT_FALSE(twoLevel.test(biHell) || twoLevel.test(biSky) || twoLevel.test(biRiver) ||
                 twoLevel.test(biBeach));

    const BiomeIdSet multiStep = Build({{"BiomeGen", "MultiStepMap"}}, 1)->PossibleBiomes();
    EXPECT_TRUE(multiStep.test(biRiver) && multiStep.test(biFrozenRiver) && multiStep.test(biMushroomShore) &&
                multiStep.test(biJungleHills));
    EXPECT_FALSE(multiStep.test(biHell) || multiStep.test(biSky) || multiStep.test(biMesa) ||
                 multiStep.test(biDeepOcean));

    // Without a river band there are no rivers to make, frozen or not.
    for (const char* width : {"0", "-1", "nan"})
    {
        // The width "nan" has to count as no band too, although comparisons with NaN are false.
        const BiomeIdSet dry =
            Build({{"BiomeGen", "MultiStepMap"}, {"MultiStepMapRiverWidth", width}}, 1)->PossibleBiomes();
        EXPECT_FALSE(dry.test(biRiver) || dry.test(biFrozenRiver)) << width;
        // Frozen oceans must remain, so dropping the rivers may not take the other frozen biomes
        // or the whole set with them.
        EXPECT_TRUE(dry.test(biFrozenOcean)) << width;
    }
}
