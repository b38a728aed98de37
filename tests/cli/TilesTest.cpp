// The tiles command: every tile of the static pyramid against renders of the same blocks, the
// shards against the whole pyramid, the page files, and what a failure leaves behind.

#include "support/ToolTesting.h"

#include "cli/BiomeMapTool.h"
#include "serve/MapServer.h"
#include "support/TempDirectory.h"
#include "web/EmbeddedFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{

// The tests run the tiles command inside the test process through runTool and then read the output
// folder back into a map from relative path to file contents. Tiles, page files and whole folders
// can so be compared byte by byte: with the embedded web files, with the replies of a MapServer
// for the same world, and with the folders of other runs. Where pixels count, a tile is decoded
// and held against renderPicture. The fixture gives each test its own temporary directory, which
// holds the inputs as well as the outputs.
constexpr int TileSide = 256;

struct RunResult
{
    int m_Status = -1;
    std::string m_Out;
    std::string m_Err;
};

// a_Args begins with the command name, such as "tiles", without a program name before it. Stream
// objects cannot be copied, so ToolStreams refers to out and err, which have to live until their
// text has been taken.
RunResult runTool(const std::vector<std::string>& a_Args)
{
    std::ostringstream out;
    std::ostringstream err;
    const ToolStreams streams{out, err, false};
    RunResult result;
    result.m_Status = BiomeMapTool(streams, 3).run(a_Args);
    result.m_Out = out.str();
    result.m_Err = err.str();
    return result;
}

// Binary mode keeps the bytes as they are, which PNG files need. A file that cannot be opened
// gives an empty string, the same as an empty file, so callers that care look for the file in
// another way.
std::string readFile(const std::filesystem::path& a_Path)
{
    std::ostringstream contents;
    contents << std::ifstream(a_Path, std::ios::binary).rdbuf();
    return contents.str();
}

/** Every regular file below a folder, by its path relative to the folder, with its contents. */
std::map<std::string, std::string> folderFiles(const std::filesystem::path& a_Folder)
{
    std::map<std::string, std::string> files;
    // The directory iterator would throw for a folder that does not exist. Here that counts as a
    // folder without files.
    if (!std::filesystem::exists(a_Folder))
    {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(a_Folder))
    {
        if (entry.is_regular_file())
        {
            // generic_string() puts forward slashes into the name on every platform, so the names
            // match those from tileName and the "tiles/" prefix. Folders get no entry, so an empty
            // one does not show in a comparison of two maps.
            files[std::filesystem::relative(entry.path(), a_Folder).generic_string()] =
                readFile(entry.path());
        }
    }
    return files;
}

/** The tile files of a folder's files. */
std::map<std::string, std::string> tileFiles(const std::map<std::string, std::string>& a_Files)
{
    std::map<std::string, std::string> tiles;
    for (const auto& [name, content] : a_Files)
    {
        // rfind with position 0 can match only at the start of the name, which makes it a test for
        // the prefix.
        if (name.rfind("tiles/", 0) == 0)
        {
            tiles.emplace(name, content);
        }
    }
    return tiles;
}

/** The JSON object of a page's config.js, "window.biomemapConfig = {...};". */
QJsonObject pageConfig(const std::string& a_Script)
{
    const std::string prefix = "window.biomemapConfig = ";
    // The ASSERT macros need a function that returns void, so the failure is recorded here and the
    // check below returns an empty object instead of cutting up an unexpected text.
    EXPECT_EQ(a_Script.rfind(prefix, 0), 0u) << a_Script;
    // The last semicolon ends the statement. An earlier one may belong to a string in the JSON,
    // such as a warning.
    const std::size_t end = a_Script.rfind(';');
    if ((a_Script.rfind(prefix, 0) != 0) || (end == std::string::npos))
    {
        return {};
    }
    const std::string json = a_Script.substr(prefix.size(), end - prefix.size());
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

/** The tiles columns a_FirstX..a_LastX by rows a_FirstY..a_LastY of one zoom level. */
struct TileRectangle
{
    int m_Zoom;
    int m_FirstX;
    int m_FirstY;
    int m_LastX;
    int m_LastY;
};

std::string tileName(int a_Zoom, int a_X, int a_Y)
{
    return "tiles/0/" + std::to_string(a_Zoom) + "/" + std::to_string(a_X) + "/" + std::to_string(a_Y) +
           ".png";
}

/** a_Value * 2^a_Exponent rounded towards minus infinity, for exponents -3 .. 8. */
std::int64_t scaleFloor(std::int64_t a_Value, int a_Exponent)
{
    if (a_Exponent >= 0)
    {
        // A product instead of a shift of a_Value, as shifting a negative number to the left is
        // not defined in every C++ standard.
        return a_Value * (std::int64_t{1} << a_Exponent);
    }
    const std::int64_t divisor = std::int64_t{1} << -a_Exponent;
    // Integer division rounds towards zero, which is wrong for negative values, so those are
    // divided as positive numbers rounded up. For -300 and exponent -3 the divisor is 8: (300 + 7)
    // / 8 is 38, giving -38, where plain division would give -37.
    return (a_Value >= 0) ? a_Value / divisor : -((-a_Value + divisor - 1) / divisor);
}

class TilesTest : public testing::Test
{
protected:
    // Gives only a name and creates nothing. The tests also use it for files that must not exist
    // and for names with folders in them.
    std::string path(const std::string& a_Name) const { return m_Directory.FilePath(a_Name); }

    cTempDirectory m_Directory;
};

// The tiles are checked in three steps: their names as a set, then their pixels, then the page
// around them. Zooms up to 0 are compared with a render at the tile's own scale, zooms from 0 up
// pixel by pixel with one large picture of the blocks; zoom 0 goes through both. At zoom 3 a tile
// spans 32 blocks, so the columns run from floor(-300 / 32) = -10 to floor(90 / 32) = 2.
TEST_F(TilesTest, TilesShowTheBlocksOfTheirPixels)
{
    // Blocks -300..90 by -40..200. A tile spans 2^(8 - zoom) blocks, so the tiles that meet the area
    // run from floor(-300 / span) to floor(90 / span) and from floor(-40 / span) to floor(200 / span).
    const TileRectangle expected[] = {
        {-1, -1, -1, 0, 0}, {0, -2, -1, 0, 0}, {1, -3, -1, 0, 1}, {2, -5, -1, 1, 3}, {3, -10, -2, 2, 6},
    };
    const std::string world = examplePath("multistepmap");
    const RunResult result = runTool(
        {"tiles", world, "-o", path("map"), "--area", "-300,-40:90,200", "--zoom", "-1:3", "--threads", "4"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    EXPECT_EQ(result.m_Err, "");
    EXPECT_EQ(result.m_Out, "");
    const auto files = folderFiles(path("map"));

    std::set<std::string> expectedNames;
    for (const TileRectangle& level : expected)
    {
        for (int y = level.m_FirstY; y <= level.m_LastY; ++y)
        {
            for (int x = level.m_FirstX; x <= level.m_LastX; ++x)
            {
                expectedNames.insert(tileName(level.m_Zoom, x, y));
            }
        }
    }
    std::set<std::string> writtenNames;
    for (const auto& entry : tileFiles(files))
    {
        writtenNames.insert(entry.first);
    }
    // Comparing whole sets finds a surplus tile as well as a missing one, and prints the names of
    // both sides.
    EXPECT_EQ(writtenNames, expectedNames);

    const auto settings = loadExample("multistepmap");
    ASSERT_TRUE(settings);
    // Every block of the zoom 0 tiles at one pixel each: blocks -512..255 by -256..255. The finer
    // tiles lie within the coarser ones, so this holds every block that zooms 0..3 show.
    const MapView blocksView{768, 512, -128, 0, 1};
    // The view is 768 pixels wide around block -128 at one block per pixel, so column 0 is block
    // -128 - 384 = -512.
    const QImage blocks = renderPicture(*settings, blocksView, 4);
    for (const TileRectangle& level : expected)
    {
        for (int y = level.m_FirstY; y <= level.m_LastY; ++y)
        {
            for (int x = level.m_FirstX; x <= level.m_LastX; ++x)
            {
                const std::string name = tileName(level.m_Zoom, x, y);
                const auto file = files.find(name);
                ASSERT_NE(file, files.end()) << name;
                QImage tile;
                ASSERT_TRUE(tile.loadFromData(QByteArray::fromStdString(file->second), "png")) << name;
                ASSERT_EQ(tile.size(), QSize(TileSide, TileSide)) << name;
                // A PNG may be loaded in an indexed format or one with alpha. In Format_RGB32
                // every pixel is opaque, so the comparisons below see only colours.
                tile = tile.convertToFormat(QImage::Format_RGB32);
                if (level.m_Zoom <= 0)
                {
                    // The render picture of the same blocks at the same scale.
                    const int step = 1 << -level.m_Zoom;
                    // The view is centred on the middle of the tile. For zoom -1 and x = -1, step
                    // is 2 and the centre (-256 + 128) * 2 = -256; 256 pixels of two blocks each
                    // then cover blocks -512..-1.
                    const MapView view{TileSide, TileSide, (TileSide * x + TileSide / 2) * step,
                                       (TileSide * y + TileSide / 2) * step, step};
                    EXPECT_TRUE(haveSamePixels(tile, renderPicture(*settings, view, 2))) << name;
                }
                if (level.m_Zoom >= 0)
                {
                    // Wrong pixels are counted so that a bad tile gives one failure and not up to
                    // 65536.
                    int wrongPixels = 0;
                    for (int py = 0; py < TileSide; ++py)
                    {
                        for (int px = 0; px < TileSide; ++px)
                        {
                            // At zoom 3 a block is 8 pixels wide. Pixel 0 of column -10 is -2560 /
                            // 8 = block -320, which is column -320 + 512 = 192 of the blocks
                            // picture. Rounding down matters left of zero: pixel -1 belongs to
                            // block -1, not to block 0.
                            const auto blockX = scaleFloor(TileSide * x + px, -level.m_Zoom);
                            const auto blockZ = scaleFloor(TileSide * y + py, -level.m_Zoom);
                            const QRgb wanted = blocks.pixel(static_cast<int>(blockX - blocksView.blockX(0)),
                                                             static_cast<int>(blockZ - blocksView.blockZ(0)));
                            wrongPixels += (tile.pixel(px, py) != wanted) ? 1 : 0;
                        }
                    }
                    EXPECT_EQ(wrongPixels, 0) << name;
                }
            }
        }
    }

    // The page: every embedded file as it is embedded, and the configuration of a static pyramid.
    for (const EmbeddedFile& embedded : embeddedWebFiles())
    {
        const auto file = files.find(std::string(embedded.m_Path));
        ASSERT_NE(file, files.end()) << embedded.m_Path;
        // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both files in full when
        // they differ.
        EXPECT_TRUE(file->second == embedded.m_Content) << embedded.m_Path;
    }
    const auto config = files.find("config.js");
    ASSERT_NE(config, files.end());
    const QJsonObject object = pageConfig(config->second);
    EXPECT_EQ(object["mode"].toString(), "static");
    // The default of -1 tells a missing key from a generation that really is 0.
    EXPECT_EQ(object["generation"].toInt(-1), 0);
    EXPECT_EQ(object["generator"].toString(), "MultiStepMap");
    EXPECT_EQ(object["seed"].toInt(), settings->seed());
    EXPECT_EQ(object["area"].toObject(), (QJsonObject{{"x0", -300}, {"z0", -40}, {"x1", 90}, {"z1", 200}}));
    EXPECT_EQ(object["zooms"].toArray(), (QJsonArray{-1, 3}));
    EXPECT_EQ(object["warnings"].toArray(), QJsonArray());
}

// Both sides start from the same copied world file. Each file of the folder except config.js is
// requested from a running server under the address that belongs to its name, and the reply has to
// have the same bytes.
TEST_F(TilesTest, FolderHoldsWhatTheServerServes)
{
    std::filesystem::copy_file(examplePath("voronoi"), path("world.ini"));
    const RunResult result = runTool({"tiles", path("world.ini"), "-o", path("map"), "--area",
                                      "-100,-300:200,20", "--zoom", "-1:3", "--threads", "2"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    const auto files = folderFiles(path("map"));

    ServeOptions options;
    options.m_WorldIni = path("world.ini");
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The client
    // asks server.port() for the number.
    options.m_Port = 0;
    options.m_Threads = 2;
    // Declared before the server and therefore destroyed after it, so the stream outlives
    // everything that may write to it.
    std::ostringstream log;
    MapServer server(options, log);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(120, 0);
    // A reply without status 200 is recorded as a failure. Without a reply there is no body to
    // read, so the result is then an empty string and the loop goes on to the other files.
    const auto get = [&](const std::string& a_Path)
    {
        const httplib::Result reply = client.Get(a_Path.c_str());
        EXPECT_TRUE(reply && (reply->status == 200)) << a_Path;
        return reply ? reply->body : std::string();
    };
    const QJsonObject world = QJsonDocument::fromJson(QByteArray::fromStdString(get("/api/world"))).object();
    const std::string generation = std::to_string(world["generation"].toVariant().toLongLong());
    int tiles = 0;
    for (const auto& [name, content] : files)
    {
        // The folder's config.js is written for the static mode and generation 0, so it is not
        // held against the server's.
        if (name == "config.js")
        {
            continue;
        }
        std::string served;
        if (name.rfind("tiles/0/", 0) == 0)
        {
            ++tiles;
            // Dropping the 8 characters of "tiles/0/" leaves zoom, column and row:
            // "tiles/0/-1/0/0.png" becomes "-1/0/0.png", to go behind the server's own generation.
            served = get("/tiles/" + generation + "/" + name.substr(8));
        }
        else
        {
            served = get((name == "index.html") ? "/" : "/" + name);
        }
        EXPECT_TRUE(served == content) << name;
    }
    // Without this the test would pass on a folder that has no tiles at all.
    EXPECT_GT(tiles, 0);
    server.stop();
}

TEST_F(TilesTest, NaturalFolderHoldsWhatTheServerServesInThatPalette)
{
    std::filesystem::copy_file(examplePath("multistepmap"), path("world.ini"));
    const RunResult result = runTool({"tiles", path("world.ini"), "-o", path("map"), "--area",
                                      "-300,-100:100,40", "--zoom", "-2:1", "--palette", "natural"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    const auto files = folderFiles(path("map"));
    // The search is in the raw text, so it also fixes the order of the two keys and the lack of
    // spaces. The page must offer natural as its one palette.
    EXPECT_NE(files.at("config.js").find("\"palette\":\"natural\",\"palettes\":[\"natural\"]"),
              std::string::npos);

    ServeOptions options;
    options.m_WorldIni = path("world.ini");
    options.m_Port = 0;
    options.m_Threads = 2;
    std::ostringstream log;
    MapServer server(options, log);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(120, 0);
    const auto get = [&](const std::string& a_Path)
    {
        const httplib::Result reply = client.Get(a_Path.c_str());
        EXPECT_TRUE(reply && (reply->status == 200)) << a_Path;
        return reply ? reply->body : std::string();
    };
    const QJsonObject world = QJsonDocument::fromJson(QByteArray::fromStdString(get("/api/world"))).object();
    const std::string generation = std::to_string(world["generation"].toVariant().toLongLong());
    int tiles = 0;
    for (const auto& [name, content] : files)
    {
        if (name.rfind("tiles/0/", 0) == 0)
        {
            ++tiles;
            const std::string served = get("/tiles/" + generation + "/" + name.substr(8));
            EXPECT_TRUE(get("/tiles/" + generation + "/" + name.substr(8) + "?palette=natural") == content)
                << name;
            // The tile without the query must differ, or the check above would hold even if the
            // palette changed nothing. This needs a world area where each tile has some colour
            // that the palettes draw differently.
            EXPECT_FALSE(served == content) << name;
        }
    }
    EXPECT_GT(tiles, 0);
    server.stop();
}

TEST_F(TilesTest, ShardsAreDisjointAndMakeTheWholePyramid)
{
    const std::string world = examplePath("voronoi");
    // Spans of 512, 256 and 128 blocks give 2 * 2, 3 * 3 and 5 * 4 tiles, 33 in all. The run with
    // 40 threads below depends on that being less than 40, so a larger area needs more threads
    // there.
    const std::vector<std::string> job = {"tiles", world, "--area", "-300,-100:200,300", "--zoom", "-1:1"};
    const auto run = [&](const std::string& a_Folder, const std::vector<std::string>& a_Extra)
    {
        std::vector<std::string> args = job;
        args.insert(args.end(), {"-o", path(a_Folder)});
        args.insert(args.end(), a_Extra.begin(), a_Extra.end());
        const RunResult result = runTool(args);
        EXPECT_EQ(result.m_Status, 0) << result.m_Err;
        return folderFiles(path(a_Folder));
    };
    // The run on one thread is the reference for all the others.
    const auto whole = run("whole", {"--threads", "1"});
    const auto wholeTiles = tileFiles(whole);
    ASSERT_FALSE(wholeTiles.empty());
    std::map<std::string, std::string> page = whole;
    for (const auto& entry : wholeTiles)
    {
        page.erase(entry.first);
    }
    ASSERT_TRUE(page.count("index.html") && page.count("config.js"));
    // More threads than tiles: some tiles are drawn on two threads at once.
    EXPECT_TRUE(run("threads", {"--threads", "40"}) == whole);

    for (const int shardCount : {1, 3, 7})
    {
        std::map<std::string, std::string> joined;
        for (int shard = 0; shard < shardCount; ++shard)
        {
            // A folder for each share, so that no run finds or replaces the tiles of another.
            const std::string folder = "shard" + std::to_string(shard) + "of" + std::to_string(shardCount);
            const auto files =
                run(folder,
                    {"--shard", std::to_string(shard) + "/" + std::to_string(shardCount), "--threads", "3"});
            // The bound below asks for at least the whole-number quotient. With 33 tiles and 7
            // shards it is 27: four tiles pass as 4 * 7 = 28, three fail as 21. The sizes are
            // unsigned, so the pyramid must not have fewer tiles than shardCount - 1.
            const auto tiles = tileFiles(files);
            // Every share has a fair part and the same page.
            EXPECT_GE(tiles.size() * shardCount, wholeTiles.size() - shardCount + 1) << folder;
            for (const auto& [name, content] : page)
            {
                const auto file = files.find(name);
                EXPECT_TRUE((file != files.end()) && (file->second == content)) << folder << ": " << name;
            }
            for (const auto& [name, content] : tiles)
            {
                // emplace refuses a name that is already there, which shows an overlap even when
                // both shards drew the same picture.
                EXPECT_TRUE(joined.emplace(name, content).second) << name << " is in two shards";
            }
        }
        EXPECT_TRUE(joined == wholeTiles) << shardCount << " shards";
    }
}

TEST_F(TilesTest, ShareWithoutTilesWritesThePage)
{
    // One block has one tile per zoom level: two tiles, so shard 4 of 5 has none.
    const RunResult result = runTool({"tiles", examplePath("voronoi"), "-o", path("map"), "--area", "5,5:5,5",
                                      "--zoom", "0:1", "--shard", "4/5"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    const auto files = folderFiles(path("map"));
    EXPECT_TRUE(tileFiles(files).empty());
    // The page is the embedded files and the generated config.js, hence the one more.
    EXPECT_EQ(files.size(), embeddedWebFiles().size() + 1);
}

TEST_F(TilesTest, WarningsOnStandardErrorAndOnThePage)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool reads it.
    std::ofstream(path("world.ini")) << "[Generator]\nBiomeGen=Spiral\n";
    const RunResult result = runTool({"tiles", path("world.ini"), "-o", path("map"), "--area", "0,0:0,0",
                                      "--zoom", "0:0", "--threads", "4"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    const std::string warning = "Unknown BiomeGen \"Spiral\", using \"MultiStepMap\" instead.";
    EXPECT_EQ(result.m_Err.rfind("warning: [", 0), 0u) << result.m_Err;
    EXPECT_NE(result.m_Err.find(warning), std::string::npos) << result.m_Err;
    // The first newline is also the last character, so there is exactly one line, although four
    // threads are asked for. An empty text would pass here too, since npos equals size_t 0 - 1,
    // but the checks above fail on it.
    EXPECT_EQ(result.m_Err.find('\n'), result.m_Err.size() - 1) << "more than one line:\n" << result.m_Err;
    EXPECT_EQ(pageConfig(readFile(path("map/config.js")))["warnings"].toArray(),
              QJsonArray{QString::fromStdString(warning)});
}

TEST_F(TilesTest, FailuresReportAndLeaveFilesAlone)
{
    std::filesystem::create_directory(path("existing"));
    std::ofstream(path("existing/index.html")) << "someone's page";
    std::ofstream(path("a-file")) << "not a folder";
    std::filesystem::copy_file(examplePath("voronoi"), path("existing/world.ini"));
    std::filesystem::create_directories(path("site"));
    // The world file has the name of a page file in the folder to be written, so a run that went
    // ahead would replace its own input.
    std::filesystem::copy_file(examplePath("voronoi"), path("site/index.html"));
    const std::string voronoi = examplePath("voronoi");
    const std::vector<std::string> small = {"--area", "0,0:10,10", "--zoom", "0:0"};
    // At zoom -8 a tile spans 65536 blocks, so the full 32-bit range has 65536 tiles a side and
    // 4294967296 in all. Split into 4095 shares that is 1048832 each with 256 left over, so share
    // 0 gets 1048833, just above the limit of 1048576.
    const struct
    {
        std::vector<std::string> m_Args;
        int m_Status;
        std::string m_Message;
    } cases[] = {
        {{"tiles", path("missing.ini"), "-o", path("out")},
         1,
         "biomemap tiles: cannot read '" + path("missing.ini") + "': no such file"},
        {{"tiles", voronoi, "-o", path("a-file")},
         1,
         "biomemap tiles: cannot create the folder '" + path("a-file")},
        {{"tiles", voronoi, "-o", path("a-file/map")}, 1, "cannot create the folder '" + path("a-file/map")},
        {{"tiles", voronoi, "-o", "/proc/biomemap-test-tiles"}, 1, "cannot create the folder"},
        {{"tiles", voronoi, "-o", path("out"), "--area", "-2147483648,-2147483648:2147483647,2147483647",
          "--zoom", "-8:-8"},
         2,
         "the area -2147483648,-2147483648:2147483647,2147483647 at zooms -8..-8 has 4294967296 tiles; one "
         "run "
         "writes at most 1048576"},
        {{"tiles", voronoi, "-o", path("out"), "--area", "-2147483648,-2147483648:2147483647,2147483647",
          "--zoom", "-8:-8", "--shard", "0/4095"},
         2,
         "has 4294967296 tiles, 1048833 of them in this share; one run writes at most 1048576"},
        {{"tiles", path("site/index.html"), "-o", path("site")}, 2, "is the world file itself"},
        {{"tiles", voronoi, "-o", path("out"), "--zoom", "1:0"}, 2, "biomemap tiles: --zoom expects MIN:MAX"},
    };
    // Taken after all the preparations, so whatever differs later was done by the tool.
    const auto before = folderFiles(m_Directory.Path());
    for (const auto& testCase : cases)
    {
        std::vector<std::string> args = testCase.m_Args;
        for (const std::string& option : {std::string("--area"), std::string("--zoom")})
        {
            if (std::find(args.begin(), args.end(), option) == args.end())
            {
                // The value stands right behind its option in small. Cases that bring their own
                // --area or --zoom keep it, and the others get a tiny job, which stays quick
                // should it run by mistake.
                const auto value = std::find(small.begin(), small.end(), option) + 1;
                args.insert(args.end(), {option, *value});
            }
        }
        const RunResult result = runTool(args);
        EXPECT_EQ(result.m_Status, testCase.m_Status) << testCase.m_Message;
        EXPECT_NE(result.m_Err.find(testCase.m_Message), std::string::npos)
            << "expected: " << testCase.m_Message << "\ngot: " << result.m_Err;
        EXPECT_EQ(result.m_Out, "");
        EXPECT_TRUE(folderFiles(m_Directory.Path()) == before) << testCase.m_Message;
        // folderFiles does not list empty folders, so a tile folder made too early is looked for
        // by itself.
        EXPECT_FALSE(std::filesystem::exists(path("out/tiles"))) << testCase.m_Message;
    }

    // A run that succeeds replaces the page files and leaves the rest of the folder alone.
    const RunResult result = runTool({"tiles", path("existing/world.ini"), "-o", path("existing"), "--area",
                                      "0,0:10,10", "--zoom", "0:0"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    // The world file lies in the output folder itself and must come through unchanged.
    EXPECT_EQ(readFile(path("existing/world.ini")), readFile(voronoi));
    EXPECT_TRUE(readFile(path("existing/index.html")) == findEmbeddedFile("index.html")->m_Content);
}

} // namespace
