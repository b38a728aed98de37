/*
 * Checks the plain and the distorted Voronoi generators side by side: which biomes they give, how
 * their maps relate, and how the cell size is limited. MakeVoronoi and MakeDistorted hide the
 * different setting names, so a test can give both kinds the same seed, cell size and biome list.
 * The cell size tests go through Configure instead, which checks the warnings and the stored text
 * before the maps are compared.
 */
#include "generating/BioGenVoronoi.h"
#include "generating/BioGenDistortedVoronoi.h"

#include "GeneratorTesting.h"
#include "support/WarningCapture.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

// Every catalogue id once, so that a wrong cell-to-biome mapping shows up as a foreign biome.
const char* const ManyBiomes =
    "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, "
    "25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 129, 130, 131, 132, 133, "
    "134, 140, 149, 151, 155, 156, 157, 158, 160, 161, 162, 163, 164, 165, 166, 167";

std::unique_ptr<cBiomeGen> MakeVoronoi(int a_Seed, const std::string& a_CellSize, const std::string& a_List)
{
    return MakeConfigured<cBioGenVoronoi>({{"VoronoiCellSize", a_CellSize}, {"VoronoiBiomes", a_List}},
                                          a_Seed);
}

std::unique_ptr<cBiomeGen> MakeDistorted(int a_Seed, const std::string& a_CellSize, const std::string& a_List)
{
    return MakeConfigured<cBioGenDistortedVoronoi>(
        {{"DistortedVoronoiCellSize", a_CellSize}, {"DistortedVoronoiBiomes", a_List}}, a_Seed);
}

TEST(BioGenVoronoiTest, OneEntryCoversEverything)
{
    // The list is given as a name here, while ManyBiomes uses ids. The temporary generator lives
    // until the end of the full expression, so dereferencing it inside the call is fine.
    EXPECT_EQ(BiomesInChunks(*MakeVoronoi(3, "16", "Mesa"), -4, -4, 8, 8), std::set<int>{biMesa});
    EXPECT_EQ(BiomesInChunks(*MakeDistorted(3, "16", "Mesa"), -4, -4, 8, 8), std::set<int>{biMesa});
}

TEST(BioGenVoronoiTest, DefaultListGivesExactlyItsBiomes)
{
    // Cells of one chunk each: 400 cells show all 21 biomes and nothing else.
    const std::set<int> defaults(cBiomeGenList::DefaultBiomeList.begin(),
                                 cBiomeGenList::DefaultBiomeList.end());
    for (const int seed : {0, -424242})
    {
        // Compares for equality, so a default biome that never appears fails just like a foreign
        // one.
        EXPECT_EQ(BiomesInChunks(*MakeVoronoi(seed, "16", ""), -10, -10, 20, 20), defaults) << seed;
        EXPECT_EQ(BiomesInChunks(*MakeDistorted(seed, "16", ""), -10, -10, 20, 20), defaults) << seed;
    }
}

// Both kinds seed their grids alike, so a cell gets the same biome in both; only the borders move.
// The displacement stays well below two cells, so each distorted chunk only shows biomes that the
// plain generator puts somewhere around it.
TEST(BioGenVoronoiTest, DistortedCellsKeepThePlainCellsBiomes)
{
    constexpr int Reach = 8; // chunks: 128 blocks, two cells of 64
    constexpr int Extent = 6;
    // Chunks per axis in the plain area: 2 * (6 + 8) + 1 = 29. The margin of Reach on each side
    // gives even the outermost distorted chunks a full neighbourhood.
    constexpr int Side = 2 * (Extent + Reach) + 1;
    for (const int seed : {5, -77})
    {
        auto plain = MakeVoronoi(seed, "64", ManyBiomes);
        auto distorted = MakeDistorted(seed, "64", ManyBiomes);
        std::vector<std::set<int>> plainChunks;
        for (int chunkZ = -Extent - Reach; chunkZ <= Extent + Reach; chunkZ++)
        {
            for (int chunkX = -Extent - Reach; chunkX <= Extent + Reach; chunkX++)
            {
                // Each distorted chunk looks at 17 x 17 plain ones, so the 841 plain chunks are
                // generated once and kept. They are stored with x running fastest, which the index
                // below relies on.
                plainChunks.push_back(BiomesInChunks(*plain, chunkX, chunkZ, 1, 1));
            }
        }
        for (int chunkZ = -Extent; chunkZ <= Extent; chunkZ += 2)
        {
            for (int chunkX = -Extent; chunkX <= Extent; chunkX += 2)
            {
                std::set<int> around;
                for (int dz = -Reach; dz <= Reach; dz++)
                {
                    for (int dx = -Reach; dx <= Reach; dx++)
                    {
                        // Adding Extent + Reach moves the lowest coordinate, -14, to 0 and the
                        // highest, 14, to 28, so the index runs from 0 to 28 + 29 * 28 = 840.
                        const auto& chunk = plainChunks[(chunkX + dx + Extent + Reach) +
                                                        Side * (chunkZ + dz + Extent + Reach)];
                        around.insert(chunk.begin(), chunk.end());
                    }
                }
                for (const int biome : BiomesInChunks(*distorted, chunkX, chunkZ, 1, 1))
                {
                    EXPECT_EQ(around.count(biome), 1u)
                        << "seed " << seed << " chunk " << chunkX << ", " << chunkZ;
                }
            }
        }
    }
}

// Complements the test above, which a distorted generator without any displacement would pass as
// well.
TEST(BioGenVoronoiTest, DistortionMovesBorders)
{
    auto plain = MakeVoronoi(5, "64", ManyBiomes);
    auto distorted = MakeDistorted(5, "64", ManyBiomes);
    int differing = 0;
    for (int chunkX = 0; chunkX < 8; chunkX++)
    {
        differing += (GenerateChunk(*plain, chunkX, 0) != GenerateChunk(*distorted, chunkX, 0)) ? 1 : 0;
    }
    EXPECT_GT(differing, 0);
}

// Sizes below 1 divide by zero and sizes above 8191 overflow the squared distances: they are
// clamped with a warning, the stored text stays, and the map is that of the clamped size.
struct sCellSizeCase
{
    // The cell size text written to the ini.
    const char* m_Setting;
    // The size whose map is expected. It must itself be in range, because the reference generator
    // is required to give no warning.
    const char* m_Used;
    // The message text after the setting's name, as that name differs between the two kinds; null
    // when no warning is expected.
    const char* m_Warning;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as the struct. Failures then show the setting instead of raw bytes.
void PrintTo(const sCellSizeCase& a_Case, std::ostream* a_Out)
{
    *a_Out << a_Case.m_Setting;
}

class VoronoiCellSizeTest : public testing::TestWithParam<sCellSizeCase>
{
protected:
    /** Configures a generator through a_Make, checking the warning (if any) and that the text is kept. */
    template <typename Generator>
    std::unique_ptr<cBiomeGen> Configure(const char* a_SizeKey, const char* a_ListKey, const char* a_Size,
                                         const char* a_ExpectedWarning)
    {
        cWarningCapture log;
        cIniFile ini = MakeGeneratorIni({{a_SizeKey, a_Size}, {a_ListKey, ManyBiomes}});
        // The fixed seed makes any two generators from this method comparable. The ini and the log
        // are destroyed on return while the generator lives on, so ReadSettings must have taken
        // all it needs.
        auto generator = std::make_unique<Generator>(9);
        generator->ReadSettings(ini, log);
        EXPECT_EQ(ini.GetOrSetString("Generator", a_SizeKey, ""), a_Size);
        std::vector<std::string> expected;
        if (a_ExpectedWarning != nullptr)
        {
            expected.push_back(std::string("[Generator]::") + a_SizeKey + a_ExpectedWarning);
        }
        // With no expected warning the list is empty, and any message at all fails.
        EXPECT_EQ(log.Messages(), expected);
        return generator;
    }

    static void ExpectSameMaps(cBiomeGen& a_Actual, cBiomeGen& a_Expected)
    {
        // Chunks 134217727 and -134217728 are the outermost whose blocks still fit in an int,
        // ending at INT_MAX and starting at INT_MIN; the INT_MAX and INT_MIN chunks lie far beyond
        // and make block positions wrap.
        for (const auto& [chunkX, chunkZ] : {std::pair{0, 0}, std::pair{-3, 5}, std::pair{INT_MAX, INT_MIN},
                                             std::pair{INT_MIN, INT_MAX}, std::pair{134217727, -134217728}})
        {
            EXPECT_EQ(GenerateChunk(a_Actual, chunkX, chunkZ), GenerateChunk(a_Expected, chunkX, chunkZ))
                << chunkX << ", " << chunkZ;
        }
    }
};

TEST_P(VoronoiCellSizeTest, PlainGridIsClamped)
{
    auto generator = Configure<cBioGenVoronoi>("VoronoiCellSize", "VoronoiBiomes", GetParam().m_Setting,
                                               GetParam().m_Warning);
    auto reference =
        Configure<cBioGenVoronoi>("VoronoiCellSize", "VoronoiBiomes", GetParam().m_Used, nullptr);
    ExpectSameMaps(*generator, *reference);
}

// Repeats the check with displacement, where the cell size also scales the noise positions and the
// shift.
TEST_P(VoronoiCellSizeTest, DistortedGridIsClamped)
{
    auto generator = Configure<cBioGenDistortedVoronoi>("DistortedVoronoiCellSize", "DistortedVoronoiBiomes",
                                                        GetParam().m_Setting, GetParam().m_Warning);
    auto reference = Configure<cBioGenDistortedVoronoi>("DistortedVoronoiCellSize", "DistortedVoronoiBiomes",
                                                        GetParam().m_Used, nullptr);
    ExpectSameMaps(*generator, *reference);
}

// The sizes 1 and 8191 are the limits themselves and must pass without a warning, while 0 and 8192
// are just outside. The last text does not fit in an int: it is read as 2147483647 first, which is
// the number in the warning, and then clamped to 8191.
INSTANTIATE_TEST_SUITE_P(
    Sizes, VoronoiCellSizeTest,
    testing::Values(sCellSizeCase{"1", "1", nullptr}, sCellSizeCase{"8191", "8191", nullptr},
                    sCellSizeCase{"0", "1", " value 0 is out of range, using 1."},
                    sCellSizeCase{"-20", "1", " value -20 is out of range, using 1."},
                    sCellSizeCase{"8192", "8191", " value 8192 is out of range, using 8191."},
                    sCellSizeCase{"99999999999", "8191", " value 2147483647 is out of range, using 8191."}));

} // namespace
