// The comparison of two worlds, checked column by column against the chunks that `dump` writes.

#include "operations/CompareOperation.h"
#include "ViewTesting.h"
#include "support/ToolTesting.h"

#include <algorithm>
#include <cstring>

namespace
{

/** The outcome counted plainly from the two worlds' chunks; the picture is left out. */
CompareOutcome bruteForce(cBiomeGen& a_A, cBiomeGen& a_B, const MapView& a_View)
{
    // Both vectors hold one biome per pixel of the view, row by row, so one index names the same
    // place in both worlds.
    const std::vector<BiomeType> biomesA = viewByChunks(a_A, a_View);
    const std::vector<BiomeType> biomesB = viewByChunks(a_B, a_View);
    CompareOutcome outcome;
    // Ordered maps hand out the biomes by ascending id and the changes by ascending pair of ids.
    // That order is part of the expectation, since expectSameOutcome compares the lists index by
    // index.
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> columns;
    std::map<std::pair<int, int>, std::uint64_t> changes;
    for (std::size_t i = 0; i < biomesA.size(); ++i)
    {
        // A new entry starts with both counts at zero, so a biome that occurs in one world only is
        // still listed, with 0 columns for the other.
        ++columns[biomesA[i]].first;
        ++columns[biomesB[i]].second;
        if (biomesA[i] != biomesB[i])
        {
            ++outcome.m_Changed;
            ++changes[{biomesA[i], biomesB[i]}];
        }
    }
    for (const auto& [biome, counts] : columns)
    {
        outcome.m_Biomes.push_back(BiomeColumnsAB{biome, counts.first, counts.second});
    }
    for (const auto& [pair, count] : changes)
    {
        outcome.m_Transitions.push_back(BiomeTransition{pair.first, pair.second, count});
    }
    // The sort has to be stable so that equal counts stay in the order of the map. With 1 to 2
    // five times, 1 to 3 nine times and 2 to 1 five times, the result is 1 to 3, 1 to 2, 2 to 1.
    std::stable_sort(outcome.m_Transitions.begin(), outcome.m_Transitions.end(),
                     [](const BiomeTransition& a_First, const BiomeTransition& a_Second)
                     { return a_First.m_Columns > a_Second.m_Columns; });
    // The cut comes after the sort, so the rarest transitions drop out, while m_Changed still
    // counts their columns. Taking the minimum keeps resize from padding a shorter list with empty
    // transitions.
    outcome.m_Transitions.resize(std::min<std::size_t>(outcome.m_Transitions.size(), 20));
    return outcome;
}

void expectSameOutcome(const CompareOutcome& a_Actual, const CompareOutcome& a_Expected,
                       const std::string& a_Where)
{
    EXPECT_TRUE(a_Actual.m_Complete) << a_Where;
    EXPECT_EQ(a_Actual.m_Changed, a_Expected.m_Changed) << a_Where;
    // A failed size check leaves this function at once, which keeps the loop below from indexing
    // past the shorter list. The calling test goes on with its next case.
    ASSERT_EQ(a_Actual.m_Biomes.size(), a_Expected.m_Biomes.size()) << a_Where;
    for (std::size_t i = 0; i < a_Expected.m_Biomes.size(); ++i)
    {
        EXPECT_EQ(a_Actual.m_Biomes[i].m_Biome, a_Expected.m_Biomes[i].m_Biome) << a_Where;
        EXPECT_EQ(a_Actual.m_Biomes[i].m_ColumnsA, a_Expected.m_Biomes[i].m_ColumnsA) << a_Where;
        EXPECT_EQ(a_Actual.m_Biomes[i].m_ColumnsB, a_Expected.m_Biomes[i].m_ColumnsB) << a_Where;
    }
    ASSERT_EQ(a_Actual.m_Transitions.size(), a_Expected.m_Transitions.size()) << a_Where;
    for (std::size_t i = 0; i < a_Expected.m_Transitions.size(); ++i)
    {
        EXPECT_EQ(a_Actual.m_Transitions[i].m_From, a_Expected.m_Transitions[i].m_From)
            << a_Where << " " << i;
        EXPECT_EQ(a_Actual.m_Transitions[i].m_To, a_Expected.m_Transitions[i].m_To) << a_Where << " " << i;
        EXPECT_EQ(a_Actual.m_Transitions[i].m_Columns, a_Expected.m_Transitions[i].m_Columns)
            << a_Where << " " << i;
    }
}

// Rows are stepped by bytesPerLine() and not by four times the width, so padding at the end of a
// row does no harm. The copy through memcpy avoids reading the bytes through a pointer of another
// type. The caller keeps both coordinates inside the picture.
std::uint32_t pixelAt(const Picture& a_Picture, int a_X, int a_Y)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, a_Picture.bits() + a_Y * a_Picture.bytesPerLine() + a_X * 4, sizeof(pixel));
    return pixel;
}

TEST(CompareOperationTest, MatchesTheDumpedChunksOfBothWorlds)
{
    const std::vector<std::string> names = exampleNames();
    for (std::size_t index = 0; index < names.size(); ++index)
    {
        // Each example against the next kind, and against itself with another seed.
        const auto settingsA = loadExample(names[index]);
        // The remainder pairs the last example with the first, so that each one takes a turn on
        // both sides.
        const auto settingsB = loadExample(names[(index + 1) % names.size()]);
        ASSERT_TRUE(settingsA && settingsB);
        World worldA(*settingsA);
        World worldB(*settingsB);
        // These generators serve all the views and thread counts of the pair, so an outcome must
        // not depend on what was drawn with them before.
        WorldGenerators generatorsA(worldA);
        WorldGenerators generatorsB(worldB);
        WorldGenerators reseeded(worldA, 4242);
        // The expected values come from generators of their own, built with the same settings and
        // seeds as the ones the comparison uses.
        const auto referenceA = settingsA->createGenerator();
        const auto referenceB = settingsB->createGenerator();
        const auto referenceReseeded = worldA.makeGenerator(4242);
        for (const MapView& view : testViews())
        {
            const std::string where =
                names[index] + " " + std::to_string(view.m_Width) + "x" + std::to_string(view.m_Height) +
                " at " + std::to_string(view.m_CentreX) + " N " + std::to_string(view.m_BlocksPerPixel);
            const CompareOutcome expected = bruteForce(*referenceA, *referenceB, view);
            const CompareOutcome expectedSeed = bruteForce(*referenceA, *referenceReseeded, view);
            const std::vector<BiomeType> biomesA = viewByChunks(*referenceA, view);
            const std::vector<BiomeType> biomesB = viewByChunks(*referenceB, view);
            // The expectation is worked out once per view, outside this loop, because the number
            // of threads must change neither the figures nor the picture.
            for (const int threads : {1, 3, 8})
            {
                const CompareRequest request{view, threads, true, BiomePalette::Classic};
                ASSERT_EQ(request.problem(), "");
                const CompareOutcome outcome = compareWorlds(request, generatorsA, generatorsB);
                expectSameOutcome(outcome, expected, where + " threads " + std::to_string(threads));
                // The pixel loops read the picture's memory directly, so a null picture has to end
                // the test before them.
                ASSERT_FALSE(outcome.m_Picture.isNull());
                for (int y = 0; y < view.m_Height; ++y)
                {
                    for (int x = 0; x < view.m_Width; ++x)
                    {
                        const std::size_t i = static_cast<std::size_t>(y * view.m_Width + x);
                        // The picture shows world B: a changed column in the full colour of its
                        // new biome, an unchanged one faded. BiomeColour without a palette has to
                        // give the same colours as the Classic palette named in the request.
                        const std::uint32_t expectedPixel = (biomesA[i] == biomesB[i])
                                                                ? fadedColour(BiomeColour(biomesA[i]))
                                                                : BiomeColour(biomesB[i]);
                        ASSERT_EQ(pixelAt(outcome.m_Picture, x, y), expectedPixel)
                            << where << " " << x << "," << y;
                    }
                }
                // The run against the other seed asks for no picture, so the counts are also
                // checked on the path without drawing. A kind that ignores the seed passes too, as
                // its expected outcome then simply has no changes.
                expectSameOutcome(compareWorlds(CompareRequest{view, threads, false, BiomePalette::Classic},
                                                generatorsA, reseeded),
                                  expectedSeed, where + " reseeded, threads " + std::to_string(threads));
            }
        }
    }
}

TEST(CompareOperationTest, AWorldAgainstItselfIsWhollyFaded)
{
    const auto settings = loadExample("twolevel");
    ASSERT_TRUE(settings);
    World world(*settings);
    WorldGenerators generators(world);
    const MapView view{120, 80, 500, -200, 4};
    // One set of generators stands on both sides here, so the comparison must manage with both
    // worlds drawing from the same source.
    const CompareOutcome outcome =
        compareWorlds(CompareRequest{view, 4, true, BiomePalette::Natural}, generators, generators);
    EXPECT_EQ(outcome.m_Changed, 0u);
    EXPECT_TRUE(outcome.m_Transitions.empty());
    const std::vector<BiomeType> biomes = viewByChunks(*settings->createGenerator(), view);
    for (int y = 0; y < view.m_Height; ++y)
    {
        for (int x = 0; x < view.m_Width; ++x)
        {
            ASSERT_EQ(pixelAt(outcome.m_Picture, x, y),
                      fadedColour(BiomeColour(biomes[static_cast<std::size_t>(y * view.m_Width + x)],
                                              BiomePalette::Natural)));
        }
    }
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix. The 9600 columns are the 120 x 80 pixels of the view.
    EXPECT_EQ(compareJson(outcome).rfind(
                  "{\"columns\": 9600, \"changed\": 0, \"changed_share\": 0.0, \"biomes\"", 0),
              0u);
}

TEST(CompareOperationTest, FadesEachChannelHalfwayToWhite)
{
    // Each colour channel becomes its mean with 255, rounded down, and the top byte stays as it
    // is. So 0x00 gives 255 / 2 = 127 = 0x7F, 0x70 gives 367 / 2 = 183 = 0xB7, and 0x01 gives 256
    // / 2 = 128 = 0x80.
    EXPECT_EQ(fadedColour(0xFF000000u), 0xFF7F7F7Fu);
    EXPECT_EQ(fadedColour(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(fadedColour(0xFF700001u), 0xFFB77F80u);
}

TEST(CompareRequestTest, APictureHasTheLimitsOfRender)
{
    const MapView large{65536, 65536, 0, 0, 16};
    // The counts alone may cover 65536 x 65536 = 4294967296 columns; only asking for a picture
    // brings in the lower limit of 268435456 pixels, which is 16384 x 16384.
    EXPECT_EQ((CompareRequest{large, 1, false, BiomePalette::Classic}.problem()), "");
    EXPECT_EQ((CompareRequest{large, 1, true, BiomePalette::Classic}.problem()),
              "a picture of 65536x65536 pixels is too large; at most 268435456 pixels are allowed");
    const MapView wide{1000001, 1, 0, 0, 1};
    // This view has few pixels but one very long side. problem() lets it through even with a
    // picture, and pictureProblem() objects, though only when a picture is asked for.
    EXPECT_EQ((CompareRequest{wide, 1, true, BiomePalette::Classic}.problem()), "");
    EXPECT_NE((CompareRequest{wide, 1, true, BiomePalette::Classic}.pictureProblem()), "");
    EXPECT_EQ((CompareRequest{wide, 1, false, BiomePalette::Classic}.pictureProblem()), "");
}

} // namespace
