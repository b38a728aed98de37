/*
 * Runs the dump and biomes commands in process and checks their output. The fixture writes a small
 * Voronoi world, generates the biomes of nine chunks straight from the library and flattens them
 * into one expected list. The text, CSV and JSON tests then walk the tool's output in the order of
 * that list and compare it entry by entry. The chunk range passed to the tool and the loops that
 * build the list must therefore stay in step. The biomes tests need no world and compare listings
 * with literal lines and with each other.
 */
#include "support/ToolTesting.h"

#include "InProcessTool.h"

#include "cli/BiomeMapTool.h"
#include "support/TempDirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <sstream>

namespace
{

// A newline at the very end adds no empty last entry: "a\nb\n" gives two lines, and empty text
// gives none. The line counts asserted below rely on this.
std::vector<std::string> lines(const std::string& a_Text)
{
    std::vector<std::string> result;
    std::istringstream stream(a_Text);
    for (std::string line; std::getline(stream, line);)
    {
        result.push_back(line);
    }
    return result;
}

/** One column of the dump, in the documented order. */
struct Column
{
    int m_ChunkX;
    int m_ChunkZ;
    // Position within the chunk, 0 to 15, not a world coordinate.
    int m_X;
    int m_Z;
    int m_Biome;
};

/**
 * Small Voronoi cells over many biomes give neighbouring columns different ids, so that a swapped
 * axis or chunk shows. The chunks -2..0 by -1..1 cross both axes.
 */
class DumpTest : public testing::Test
{
protected:
    // A failed assertion in here makes the framework skip the test body, so no test runs against a
    // half-filled list.
    void SetUp() override
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened as a world.
        std::ofstream(m_WorldIni)
            << "[Seed]\nSeed=5\n[Generator]\nBiomeGen=Voronoi\nVoronoiCellSize=3\n"
               "VoronoiBiomes=Ocean, Plains, Desert, Forest, Taiga, Swampland, Jungle, Mesa\n";
        std::string error;
        const auto world = openSettings(m_WorldIni, error);
        ASSERT_TRUE(world) << error;
        const auto generator = world->createGenerator();
        // Z is the outer loop, so entry block 0 is chunk -2,-1, block 1 is chunk -1,-1 and block 3
        // is chunk -2,0.
        for (int chunkZ = -1; chunkZ <= 1; ++chunkZ)
        {
            for (int chunkX = -2; chunkX <= 0; ++chunkX)
            {
                BiomeMap biomes;
                generator->GenerateBiomes(chunkX, chunkZ, biomes);
                for (int index = 0; index < 256; ++index)
                {
                    // The index runs along X first: index 35 is x 3, z 2.
                    m_Expected.push_back(Column{chunkX, chunkZ, index % 16, index / 16, biomes[index]});
                }
            }
        }
    }

    ToolOutput dump(const std::string& a_Format)
    {
        // Both corners are inclusive, so this names the same 3 by 3 chunks that SetUp generates.
        return runInProcess({"dump", m_WorldIni, "--chunks", "-2,-1:0,1", "--format", a_Format});
    }

    cTempDirectory m_Directory;
    // Initialised from m_Directory, so it has to be declared after it.
    std::string m_WorldIni = m_Directory.FilePath("world.ini");
    // Holds 9 * 256 = 2304 entries, 256 consecutive ones for each chunk.
    std::vector<Column> m_Expected;
};

TEST_F(DumpTest, Text)
{
    const ToolOutput output = dump("text");
    ASSERT_EQ(output.m_Status, 0) << output.m_Err;
    const std::vector<std::string> text = lines(output.m_Out);
    // Each chunk takes a heading and 16 rows, so 153 lines in all. The indexing below depends on
    // this count.
    ASSERT_EQ(text.size(), 9u * 17u);
    for (std::size_t chunk = 0; chunk < 9; ++chunk)
    {
        const Column& first = m_Expected[chunk * 256];
        EXPECT_EQ(text[chunk * 17],
                  "chunk " + std::to_string(first.m_ChunkX) + " " + std::to_string(first.m_ChunkZ));
        for (int z = 0; z < 16; ++z)
        {
            std::istringstream row(text[chunk * 17 + 1 + static_cast<std::size_t>(z)]);
            for (int x = 0; x < 16; ++x)
            {
                // A stream already at its end leaves the variable untouched, so a row that is too
                // short shows up as -2 in the failure.
                int biome = -2;
                row >> biome;
                ASSERT_EQ(biome, m_Expected[chunk * 256 + static_cast<std::size_t>(x + 16 * z)].m_Biome)
                    << "chunk " << chunk << " x " << x << " z " << z;
            }
            // Reading the last number may already have reached the end of the row; otherwise only
            // white space may follow, so a seventeenth value fails here.
            EXPECT_TRUE(row.eof() || (row >> std::ws).eof());
        }
    }
}

TEST_F(DumpTest, Csv)
{
    const ToolOutput output = dump("csv");
    ASSERT_EQ(output.m_Status, 0) << output.m_Err;
    const std::vector<std::string> csv = lines(output.m_Out);
    ASSERT_EQ(csv.size(), 1 + m_Expected.size());
    EXPECT_EQ(csv[0], "chunk_x,chunk_z,block_x,block_z,biome");
    for (std::size_t i = 0; i < m_Expected.size(); ++i)
    {
        const Column& column = m_Expected[i];
        // The CSV holds world block coordinates: chunk -2 with x 3 gives 16 * -2 + 3 = -29.
        const std::string expected = std::to_string(column.m_ChunkX) + "," + std::to_string(column.m_ChunkZ) +
                                     "," + std::to_string(16 * column.m_ChunkX + column.m_X) + "," +
                                     std::to_string(16 * column.m_ChunkZ + column.m_Z) + "," +
                                     std::to_string(column.m_Biome);
        ASSERT_EQ(csv[i + 1], expected) << "line " << i + 2;
    }
}

TEST_F(DumpTest, Json)
{
    const ToolOutput output = dump("json");
    ASSERT_EQ(output.m_Status, 0) << output.m_Err;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output.m_Out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // A missing or mistyped key yields an empty array, which the size check turns into a failure.
    const QJsonArray chunks = document.object().value("chunks").toArray();
    ASSERT_EQ(chunks.size(), 9);
    for (int chunk = 0; chunk < 9; ++chunk)
    {
        const QJsonObject object = chunks[chunk].toObject();
        const Column& first = m_Expected[static_cast<std::size_t>(chunk) * 256];
        // The default of -99 lies outside the dumped range, so an absent or non-numeric coordinate
        // cannot pass as a chunk at 0.
        EXPECT_EQ(object.value("chunk_x").toInt(-99), first.m_ChunkX);
        EXPECT_EQ(object.value("chunk_z").toInt(-99), first.m_ChunkZ);
        const QJsonArray biomes = object.value("biomes").toArray();
        ASSERT_EQ(biomes.size(), 256);
        for (int index = 0; index < 256; ++index)
        {
            ASSERT_EQ(biomes[index].toInt(-99),
                      m_Expected[static_cast<std::size_t>(chunk * 256 + index)].m_Biome);
        }
    }
}

TEST_F(DumpTest, FileHoldsWhatStandardOutputGets)
{
    const std::string path = m_Directory.FilePath("dump.csv");
    const ToolOutput toFile =
        runInProcess({"dump", m_WorldIni, "--chunks", "-2,-1:0,1", "--format", "csv", "-o", path});
    ASSERT_EQ(toFile.m_Status, 0) << toFile.m_Err;
    EXPECT_EQ(toFile.m_Out, "");
    std::ostringstream written;
    // If the file does not exist, nothing is inserted and the comparison is made with an empty
    // string.
    written << std::ifstream(path).rdbuf();
    EXPECT_EQ(written.str(), dump("csv").m_Out);
}

TEST(BiomesCommandTest, ListsEachIdOnceWithColourAndNames)
{
    const ToolOutput output = runInProcess({"biomes"});
    ASSERT_EQ(output.m_Status, 0);
    const std::vector<std::string> listing = lines(output.m_Out);
    ASSERT_EQ(listing.size(), 61u);
    EXPECT_EQ(listing[0], "  0  #700000  Ocean");
    EXPECT_EQ(listing[2], "  2  #1894FA  Desert");
    // An id with several names gets one line that holds them all.
    EXPECT_EQ(listing[8], "  8  #00007F  Hell Nether");
    EXPECT_EQ(listing[12], " 12  #FFFFFF  IcePlains Tundra");
    EXPECT_EQ(listing[40], "129  #88DBB5  SunflowerPlains");
    EXPECT_EQ(listing[60], "167  #8DB4F2  MesaPlateauM");
}

TEST(BiomesCommandTest, NaturalPaletteListsTheSameBiomesWithRedAndBlueSwapped)
{
    const std::vector<std::string> classic = lines(runInProcess({"biomes"}).m_Out);
    const ToolOutput output = runInProcess({"biomes", "--palette", "natural"});
    ASSERT_EQ(output.m_Status, 0) << output.m_Err;
    const std::vector<std::string> natural = lines(output.m_Out);
    ASSERT_EQ(natural.size(), classic.size());
    for (std::size_t line = 0; line < natural.size(); ++line)
    {
        // "IDD  #RRGGBB  NAMES": only the colour differs, red and blue changing places.
        std::string expected = classic[line];
        // Characters 0 to 2 are the id and 5 is the hash sign, so red is at 6 and 7, green at 8
        // and 9, blue at 10 and 11. Swapping turns #1894FA into #FA9418.
        std::swap(expected[6], expected[10]);
        std::swap(expected[7], expected[11]);
        EXPECT_EQ(natural[line], expected);
    }
    EXPECT_EQ(natural[0], "  0  #000070  Ocean");
    EXPECT_EQ(natural[2], "  2  #FA9418  Desert");
    // Naming the classic palette has to give the same listing as leaving the option out.
    EXPECT_EQ(runInProcess({"biomes", "--palette", "classic"}).m_Out, runInProcess({"biomes"}).m_Out);
    const ToolOutput bad = runInProcess({"biomes", "--palette", "sepia"});
    EXPECT_EQ(bad.m_Status, 2);
    EXPECT_NE(bad.m_Err.find("--palette expects classic or natural, got 'sepia'"), std::string::npos)
        << bad.m_Err;
}

} // namespace
