/*
 * Runs a real map server over HTTP and checks its answers against pictures and biomes that the
 * tests compute themselves from the same world file. The fixture gives each test its own server
 * and its own copy of the example world, so a test may rewrite that file freely. Most tests first
 * ask for the current generation, because tile addresses carry it and another number gets a 404.
 * The reload tests work from inside the event stream's callback: an event arrives, the callback
 * checks it, changes the file and waits for the next one. The concurrency tests hold streams open
 * or send overlapping requests, and join their threads before the results are compared.
 */
#include "RawHttp.h"
#include "ServeTesting.h"

#include "generating/BiomeDef.h"
#include "render/BiomeCatalogueView.h"
#include "render/BiomeColours.h"
#include "web/PageConfig.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>

#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace
{

/** The render command's PNG of the view, encoded as it encodes it. */
std::string renderCommandPng(const WorldSettings& a_World, const MapView& a_View)
{
    // The buffer writes straight into the byte array, which is declared first so that it outlives
    // the buffer.
    const QImage picture = renderPicture(a_World, a_View, 2);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture);
    return bytes.toStdString();
}

/**
 * The tile from the definition: at zoom <= 0 the render picture of the same blocks at the same
 * scale; zoomed in, the one-block-per-pixel picture of its blocks with every pixel a square.
 */
QImage expectedTile(const WorldSettings& a_World, const TileAddress& a_Tile)
{
    // Zoomed out or at zoom 0, a pixel stands for 2^-zoom blocks a side. Tile {-2, 3, -1} has
    // scale 4, and its centre is block (256 * 3 + 128) * 4 = 3584 in x and (256 * -1 + 128) * 4 =
    // -512 in z.
    if (a_Tile.m_Zoom <= 0)
    {
        const int scale = 1 << -a_Tile.m_Zoom;
        return renderPicture(
            a_World,
            {TileSize, TileSize, (256 * a_Tile.m_X + 128) * scale, (256 * a_Tile.m_Y + 128) * scale, scale},
            2);
    }
    // Each zoom step halves the blocks along a tile's side. With 256-pixel tiles, zoom 3 leaves 32
    // blocks, so tile {3, 5, -6} is centred on block 32 * 5 + 16 = 176 in x and 32 * -6 + 16 =
    // -176 in z.
    const int side = TileSize >> a_Tile.m_Zoom;
    const QImage blocks = renderPicture(
        a_World, {side, side, side * a_Tile.m_X + side / 2, side * a_Tile.m_Y + side / 2, 1}, 2);
    // The fast transformation repeats pixels without blending, so every block becomes a square of
    // one colour. A smooth one would invent colours between biomes and the pixel comparison would
    // fail.
    return blocks.scaled(TileSize, TileSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The expected bodies are read from disk while the test runs, so editing a web file needs no
// change here, but the executable must have been built from the same files.
TEST_F(ServeTest, ServesThePageAndTheMapLibraryFromTheExecutable)
{
    std::map<std::string, std::string> expected{
        {"/leaflet/leaflet.js", "/usr/share/javascript/leaflet/leaflet.js"},
        {"/leaflet/leaflet.css", "/usr/share/javascript/leaflet/leaflet.css"},
        {"/leaflet/images/marker-icon.png", "/usr/share/javascript/leaflet/images/marker-icon.png"},
    };
    // The list follows the source folder: a script, style sheet or page added there is expected
    // under /assets/ without being named here. Files with other extensions are left out, and
    // index.html is expected at the root address instead.
    for (const auto& entry : std::filesystem::directory_iterator(BIOMEVIEWER_SOURCE_DIR "/src/web"))
    {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (name == "index.html")
        {
            expected["/"] = entry.path().string();
        }
        else if ((extension == ".js") || (extension == ".css") || (extension == ".html"))
        {
            expected["/assets/" + name] = entry.path().string();
        }
    }
    // Without this check a missing index.html would simply drop out of the map, and the loop below
    // would pass without ever asking for the page.
    ASSERT_TRUE(expected.count("/"));
    for (const auto& [path, file] : expected)
    {
        const auto [status, body] = get(path);
        EXPECT_EQ(status, 200) << path;
        EXPECT_EQ(body, fileBytes(file)) << path;
    }
    // The configuration script is compared with the function that makes it, since there is no file
    // on disk to hold against it.
    const httplib::Result config = client()->Get("/config.js");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->body, pageConfigScript());
    EXPECT_EQ(config->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(client()->Get("/")->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(ServeTest, TilesAreTheRenderPicture)
{
    const auto file = loadExample("multistepmap");
    ASSERT_TRUE(file);
    struct Case
    {
        TileAddress m_Tile;
        std::optional<int> m_Seed;
    };
    // The cases cover both signs of zoom, x, y and seed. Tile 8388607 at zoom 0 ends on block 256
    // * 8388607 + 255 = 2147483647, the largest int, and tile -8388608 starts on the smallest, so
    // these are the outermost tiles whose blocks still have int coordinates.
    const Case cases[] = {
        {{0, 0, 0}, {}},       {{0, -1, -1}, {}}, {{-2, 3, -1}, {}},
        {{-1, 0, -1}, {}},     {{1, -1, 0}, {}},  {{3, 5, -6}, {}},
        {{0, 0, 0}, 99},       {{-1, -2, 1}, -7}, {{0, 8388607, -8388608}, {}},
        {{2, -1, 1}, INT_MIN},
    };
    const std::int64_t current = generation();
    for (const Case& testCase : cases)
    {
        // An override is applied to the loaded settings here and sent as a query to the server,
        // while the served file stays as it is. Without one the query is empty and the file's own
        // seed counts.
        const WorldSettings world = testCase.m_Seed ? file->withSeed(*testCase.m_Seed) : *file;
        const std::string query = testCase.m_Seed ? "?seed=" + std::to_string(*testCase.m_Seed) : "";
        const httplib::Result tile = client()->Get((tilePath(current, testCase.m_Tile) + query).c_str());
        ASSERT_TRUE(tile);
        const TileAddress& address = testCase.m_Tile;
        SCOPED_TRACE("zoom " + std::to_string(address.m_Zoom) + " tile " + std::to_string(address.m_X) + "," +
                     std::to_string(address.m_Y) + query);
        EXPECT_EQ(tile->status, 200);
        EXPECT_EQ(tile->get_header_value("Content-Type"), "image/png");
        EXPECT_NE(tile->get_header_value("Cache-Control").find("max-age"), std::string::npos);
        // Pixels are compared, not PNG bytes, so the encoder's settings may change without
        // breaking this test.
        EXPECT_TRUE(haveSamePixels(decodePng(tile->body), expectedTile(world, address)));
    }
}

// The server is held against the functions behind the render and biome commands, called directly
// in the test process on the same example world.
TEST_F(ServeTest, RenderAndBiomeAnswerAsTheCommandsDo)
{
    const auto file = loadExample("multistepmap");
    ASSERT_TRUE(file);
    // The fields are width, height, centre x, centre z and blocks per pixel. Odd sizes such as 203
    // by 151 have no middle pixel boundary, so they catch a server that rounds the centre
    // differently. The last two use the largest scale an int can hold.
    const MapView views[] = {{800, 600, 0, 0, 1},   {203, 151, -1000, 333, 1}, {48, 32, 20, -45, 7},
                             {17, 9, 5000, 0, 256}, {1, 1, 0, 0, INT_MAX},     {3, 3, 0, 0, INT_MAX}};
    for (const MapView& view : views)
    {
        const std::string query =
            "/api/render?x=" + std::to_string(view.m_CentreX) + "&z=" + std::to_string(view.m_CentreZ) +
            "&width=" + std::to_string(view.m_Width) + "&height=" + std::to_string(view.m_Height) +
            "&bpp=" + std::to_string(view.m_BlocksPerPixel);
        const auto [status, body] = get(query);
        EXPECT_EQ(status, 200) << query;
        EXPECT_TRUE(haveSamePixels(decodePng(body), decodePng(renderCommandPng(*file, view)))) << query;
    }
    EXPECT_TRUE(haveSamePixels(decodePng(get("/api/render?x=3&z=4&width=64&height=48&bpp=2&seed=5").second),
                               decodePng(renderCommandPng(file->withSeed(5), {64, 48, 3, 4, 2}))));

    // The dump command's id of the block: its chunk generated, column x + 16 z.
    const auto generator = file->createGenerator();
    const std::pair<int, int> blocks[] = {{0, 0},        {15, 15},           {-1, -1},          {-17, 33},
                                          {1234, -5678}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const auto& [x, z] : blocks)
    {
        const std::string query = "/api/biome?x=" + std::to_string(x) + "&z=" + std::to_string(z);
        const auto [status, body] = get(query);
        ASSERT_EQ(status, 200) << query;
        const QJsonObject answer = parseJson(body);
        BiomeMap biomes;
        // Division rounds toward zero, so negative coordinates are turned round to get the floor.
        // For x = -17 this is -((15 + 17) / 16) = -2, where plain division would give -1. The
        // 64-bit cast matters for INT_MIN, as 15 - INT_MIN does not fit an int.
        const int chunkX = (x >= 0) ? x / 16 : -((15 - static_cast<std::int64_t>(x)) / 16);
        const int chunkZ = (z >= 0) ? z / 16 : -((15 - static_cast<std::int64_t>(z)) / 16);
        generator->GenerateBiomes(chunkX, chunkZ, biomes);
        // The position within the chunk runs from 0 to 15 on each axis: x = -17 in chunk -2 is
        // column -17 + 32 = 15. The products are 64-bit so that the extreme blocks do not
        // overflow.
        const int biome = biomes[static_cast<std::size_t>((x - 16 * std::int64_t{chunkX}) +
                                                          16 * (z - 16 * std::int64_t{chunkZ}))];
        EXPECT_EQ(answer["x"].toInt(), x) << query;
        EXPECT_EQ(answer["z"].toInt(), z) << query;
        EXPECT_EQ(answer["biome"].toInt(), biome) << query;
        EXPECT_EQ(answer["colour"].toString().toStdString(), biomeColourText(biome)) << query;
        // The name is turned back into a number, so the answer must use a spelling that the biome
        // parser understands.
        EXPECT_EQ(BiomeFromString(answer["name"].toString().toStdString()), biome) << query;
    }
    const QJsonObject overridden = parseJson(get("/api/biome?x=100&z=-100&seed=77").second);
    const auto seeded = file->withSeed(77).createGenerator();
    BiomeMap biomes;
    // Block (100, -100) worked out by hand: chunk 6 starts at x = 96, leaving column 4, and chunk
    // -7 starts at z = -112, leaving row 12.
    seeded->GenerateBiomes(6, -7, biomes);
    EXPECT_EQ(overridden["biome"].toInt(), biomes[4 + 16 * 12]);
}

TEST_F(ServeTest, WorldDescribesTheFile)
{
    const QJsonObject answer = world();
    EXPECT_EQ(answer["seed"].toInt(), 12);
    EXPECT_EQ(answer["generator"].toString(), "MultiStepMap");
    EXPECT_TRUE(answer["warnings"].isArray());
    EXPECT_TRUE(answer["error"].isNull());
    // A failed request or a missing field also reads as generation 0, so a number above 0 shows
    // that the server really sent one.
    EXPECT_GT(generation(), 0);
}

// Every refusal, whatever its status, must be JSON with an error text that is not empty. Values
// that are malformed or out of range give 400, addresses that name nothing give 404, and methods
// other than GET give 405.
TEST_F(ServeTest, BadRequestsGetClearErrors)
{
    const std::string current = std::to_string(generation());
    const std::string tiles = "/tiles/" + current + "/";
    struct Case
    {
        const char* m_Method;
        std::string m_Path;
        int m_Status;
    };
    // The tile limits sit just past the last valid index. At zoom 0, tile 8388608 would start at
    // block 2^31. At zoom -8 a tile spans 65536 blocks, so -32768 starts exactly on INT_MIN and
    // -32769 lies beyond it. A generation that is not a number is a 400, while a proper number
    // that is not the current one, a step below or above, is a 404.
    const Case cases[] = {
        {"GET", tiles + "4/0/0.png", 400},
        {"GET", tiles + "-9/0/0.png", 400},
        {"GET", tiles + "0/x/0.png", 400},
        {"GET", tiles + "0/0/1e3.png", 400},
        {"GET", tiles + "0/+1/0.png", 400},
        {"GET", tiles + "0/0/ 1.png", 400},
        {"GET", tiles + "0/8388608/0.png", 400},
        {"GET", tiles + "-8/0/-32769.png", 400},
        {"GET", tiles + "0/2147483648/0.png", 400},
        {"GET", tiles + "0/0/0.png?seed=twelve", 400},
        {"GET", tiles + "0/0/0.jpg", 404},
        {"GET", tiles + "0/0.png", 404},
        {"GET", "/tiles/abc/0/0/0.png", 400},
        {"GET", "/tiles/" + std::to_string(std::stoll(current) - 1) + "/0/0/0.png", 404},
        {"GET", "/tiles/" + std::to_string(std::stoll(current) + 1) + "/0/0/0.png", 404},
        {"GET", "/api/biome?x=1", 400},
        {"GET", "/api/biome?z=1", 400},
        {"GET", "/api/biome?x=1&z=2&seed=", 400},
        {"GET", "/api/biome?x=2147483648&z=0", 400},
        {"GET", "/api/biome?x=0x10&z=0", 400},
        {"GET", "/api/biome?x=1&x=2&z=0", 400},
        {"GET", "/api/render?x=0&z=0&width=0&height=10&bpp=1", 400},
        {"GET", "/api/render?x=0&z=0&width=10&height=10&bpp=0", 400},
        {"GET", "/api/render?x=0&z=0&width=5000&height=5000&bpp=1", 400},
        {"GET", "/api/render?x=2147483647&z=0&width=10&height=10&bpp=1", 400},
        {"GET", "/api/render?x=0&z=0&width=10&bpp=1", 400},
        {"GET", "/nowhere", 404},
        {"GET", "/index.html/..", 404},
        {"GET", "/assets/../CMakeLists.txt", 404},
        {"GET", "/assets/%2e%2e/PageConfig.cpp", 404},
        {"GET", "/assets/PageConfig.cpp", 404},
        {"GET", "/leaflet/../../../../etc/passwd", 404},
        {"GET", "/leaflet/leaflet.js.map", 404},
        {"GET", "/api", 404},
        {"POST", "/api/world", 405},
        {"PUT", "/tiles/1/0/0/0.png", 405},
        {"DELETE", "/", 405},
        {"PATCH", "/api/biome", 405},
        {"OPTIONS", "/", 405},
    };
    for (const Case& testCase : cases)
    {
        httplib::Request request;
        request.method = testCase.m_Method;
        request.path = testCase.m_Path;
        if (request.method != "GET")
        {
            request.body = "x";
            request.set_header("Content-Type", "text/plain");
        }
        const httplib::Result result = client()->send(request);
        // An empty result means that no HTTP reply came at all, which is a failure here: even a
        // bad request has to be answered, not just cut off.
        ASSERT_TRUE(result) << testCase.m_Method << ' ' << testCase.m_Path;
        EXPECT_EQ(result->status, testCase.m_Status) << testCase.m_Method << ' ' << testCase.m_Path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << testCase.m_Path;
        EXPECT_FALSE(parseJson(result->body)["error"].toString().isEmpty())
            << testCase.m_Path << ": " << result->body;
    }

    // Oversized headers and bodies.
    httplib::Headers bigHeaders;
    // Sixteen headers of 4000 bytes make about 64 kB in total. They have different names, so it is
    // their sum that is too large.
    for (int header = 0; header < 16; ++header)
    {
        bigHeaders.emplace("X-Filler-" + std::to_string(header), std::string(4000, 'a'));
    }
    const httplib::Result headers = client()->Get("/api/world", bigHeaders);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->status, 413);
    // The same POST with a body of one byte gets 405 in the table above, so the size limit is
    // reported ahead of the method.
    const httplib::Result body = client()->Post("/api/world", std::string(1 << 20, 'b'), "text/plain");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->status, 413);
    // The server still answers.
    EXPECT_EQ(get("/api/world").first, 200);
}

// Fills every event stream slot, checks that one more request is refused, then lets the streams
// go. The mutex guards both the count and the release flag, and one condition variable serves both
// directions, hence notify_all.
TEST_F(ServeTest, TooManyEventStreamsAreTurnedAway)
{
    std::mutex mutex;
    std::condition_variable changed;
    int open = 0;
    bool release = false;
    std::vector<std::thread> streams;
    for (int stream = 0; stream < MapServer::MaxEventStreams; ++stream)
    {
        streams.emplace_back(
            [&]
            {
                followEvents(
                    [&](const std::string&, const QJsonObject&)
                    {
                        // Waiting inside the callback keeps this stream's connection open and its
                        // slot taken. The wait gives up the mutex, so the other streams can count
                        // themselves meanwhile. Returning false ends the stream after its first
                        // event, so each stream counts once.
                        std::unique_lock<std::mutex> lock(mutex);
                        ++open;
                        changed.notify_all();
                        changed.wait(lock, [&] { return release; });
                        return false;
                    });
            });
    }
    {
        // The extra request may only go out when every stream has received an event. Thread start
        // alone would not show that the server has given away all its slots.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return open == MapServer::MaxEventStreams; });
    }
    const httplib::Result refused = client()->Get("/api/events");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_FALSE(parseJson(refused->body)["error"].toString().isEmpty());
    {
        // The streams must be released before the joins below, which would otherwise wait forever.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
    for (std::thread& stream : streams)
    {
        stream.join();
    }
}

TEST_F(ServeTest, ParallelClientsGetIdenticalTiles)
{
    const std::int64_t current = generation();
    std::vector<TileAddress> tiles;
    for (int index = 0; index < 12; ++index)
    {
        // Zoom runs through -2, -1, 0 and 1 in turn, and x differs for each index, so all twelve
        // addresses are distinct. The count of drawn tiles below relies on that.
        tiles.push_back({index % 4 - 2, index - 6, 3 - index});
    }
    constexpr int Clients = 24;
    // The outer vector has its full size before any thread starts, and each thread touches only
    // its own element, so no lock is needed.
    std::vector<std::vector<std::pair<int, std::string>>> answers(Clients);
    std::vector<std::thread> clients;
    for (int clientIndex = 0; clientIndex < Clients; ++clientIndex)
    {
        clients.emplace_back(
            [&, clientIndex]
            {
                const auto connection = client();
                answers[clientIndex].resize(tiles.size());
                // Every client asks in another order, so that requests for the same tile overlap.
                for (std::size_t step = 0; step < tiles.size(); ++step)
                {
                    // Since 5 and 12 share no factor, the steps reach every tile once. Client 0
                    // asks for 0, 5, 10, 3 and so on, while client 1 starts with 1, 6, 11, 4.
                    const std::size_t index =
                        (step * 5 + static_cast<std::size_t>(clientIndex)) % tiles.size();
                    const httplib::Result result = connection->Get(tilePath(current, tiles[index]).c_str());
                    answers[clientIndex][index] =
                        result ? std::pair<int, std::string>{result->status, result->body}
                               : std::pair<int, std::string>{-1, ""};
                }
            });
    }
    for (std::thread& thread : clients)
    {
        thread.join();
    }
    // Each tile was drawn once: requests that overlap share the drawing, later ones the cache.
    EXPECT_EQ(m_Server->drawnTiles(), tiles.size());
    const auto world = loadExample("multistepmap");
    ASSERT_TRUE(world);
    for (std::size_t index = 0; index < tiles.size(); ++index)
    {
        // Checking one client's pixels is enough, because the inner loop requires the others to
        // have received the very same bytes.
        EXPECT_TRUE(haveSamePixels(decodePng(answers[0][index].second), expectedTile(*world, tiles[index])));
        for (int clientIndex = 0; clientIndex < Clients; ++clientIndex)
        {
            EXPECT_EQ(answers[clientIndex][index].first, 200);
            EXPECT_EQ(answers[clientIndex][index].second, answers[0][index].second);
        }
    }
}

// A small state machine driven by the event stream. Each step checks the event it waited for,
// writes the next version of the file and moves on: a new seed, then unreadable content, then a
// good file with an unknown generator. The callback can call the server meanwhile because each
// request opens its own connection.
TEST_F(ServeTest, ReloadShowsTheNewMapAndKeepsTheLastGoodOne)
{
    const std::string original = fileBytes(m_WorldPath);
    const std::int64_t first = generation();
    const TileAddress tile{-1, 0, 0};
    const std::string firstTile = get(tilePath(first, tile)).second;
    std::int64_t second = 0;
    int step = 0;
    const auto expectWorld = [&](const QJsonObject& a_World, const QJsonObject& a_Event)
    {
        // The stream's data is the /api/world answer.
        EXPECT_EQ(a_World, a_Event);
    };
    const bool finished = followEvents(
        [&](const std::string& a_Name, const QJsonObject& a_Data)
        {
            // The generation is 64 bits wide. QJsonValue::toInt would give 0 for a number outside
            // the range of int.
            const std::int64_t generationNow = a_Data["generation"].toVariant().toLongLong();
            switch (step)
            {
            case 0:
                // The stream starts with the current state; then the file is replaced by another seed.
                EXPECT_EQ(a_Name, "generation");
                EXPECT_EQ(generationNow, first);
                // Everything from the generator section on is kept, so the seed is what sets the
                // new map apart. This version arrives by rename, the later ones are written in
                // place, so both ways of saving a file are covered.
                writeFile(m_WorldPath, "[Seed]\nSeed=99\n" + original.substr(original.find("[Generator]")),
                          true);
                ++step;
                return true;
            case 1:
                // Events that do not belong to this step are passed over by returning true, which
                // keeps the stream going without advancing the step.
                if ((a_Name != "generation") || (a_Data["seed"].toInt() != 99))
                {
                    return true;
                }
                expectWorld(world(), a_Data);
                second = generationNow;
                EXPECT_NE(second, first);
                // The old generation's tiles are gone as soon as the new one is announced, so a
                // page has to switch to the new addresses.
                EXPECT_EQ(get(tilePath(first, tile)).first, 404);
                {
                    const auto [status, body] = get(tilePath(second, tile));
                    EXPECT_EQ(status, 200);
                    EXPECT_NE(body, firstTile);
                    const auto file = loadExample("multistepmap");
                    EXPECT_TRUE(haveSamePixels(decodePng(body), expectedTile(file->withSeed(99), tile)));
                }
                // A file that holds no INI content: the map stays, the error is reported.
                writeFile(m_WorldPath, std::string("\x01\x02 not a configuration\n"), false);
                ++step;
                return true;
            case 2:
                if (a_Name != "error")
                {
                    return true;
                }
                expectWorld(world(), a_Data);
                // A file that fails to load leaves the generation, the seed and the tiles of the
                // last good map in place; only the error is added.
                EXPECT_EQ(generationNow, second);
                EXPECT_FALSE(a_Data["error"].toString().isEmpty());
                EXPECT_EQ(a_Data["seed"].toInt(), 99);
                EXPECT_EQ(get(tilePath(second, tile)).first, 200);
                // A good file again, with a generator kind the factory does not know.
                writeFile(m_WorldPath, "[Seed]\nSeed=3\n[Generator]\nBiomeGen=Nowhere\n", false);
                ++step;
                return true;
            default:
                if (a_Name != "generation")
                {
                    return true;
                }
                expectWorld(world(), a_Data);
                // The unknown generator is no error: the map is rebuilt with MultiStepMap, the
                // earlier error is cleared, and a single warning names the rejected value.
                EXPECT_NE(generationNow, second);
                EXPECT_TRUE(a_Data["error"].isNull());
                EXPECT_EQ(a_Data["generator"].toString(), "MultiStepMap");
                EXPECT_EQ(a_Data["warnings"].toArray().size(), 1);
                EXPECT_NE(a_Data["warnings"].toArray().at(0).toString().indexOf("Nowhere"), -1);
                return false;
            }
        });
    // True only if the last step returned false. A stream that ends or times out while a step
    // still waits for its event fails here.
    EXPECT_TRUE(finished);
}

// A single byte range gives a 206 with just that part. Several ranges or an unknown unit are
// answered with the whole file and a 200, and a range that starts at the end of the file is a 416.
TEST_F(ServeTest, OneRangeIsServedAndNoMore)
{
    const std::string file = fileBytes("/usr/share/javascript/leaflet/leaflet.js");
    const std::string size = std::to_string(file.size());
    struct Case
    {
        std::string m_Range;
        int m_Status;
        std::string m_Body;
        std::string m_ContentRange;
    };
    // Both ends of a range are included, so 0-99 is 100 bytes. An empty last field means that no
    // Content-Range header may be sent. The 416 case leaves its body empty because that reply is
    // checked as a JSON error instead.
    const Case cases[] = {
        {"bytes=0-99", 206, file.substr(0, 100), "bytes 0-99/" + size},
        {"bytes=-10", 206, file.substr(file.size() - 10),
         "bytes " + std::to_string(file.size() - 10) + "-" + std::to_string(file.size() - 1) + "/" + size},
        {"bytes=0-9,20-29", 200, file, ""},
        {"bytes=0-,0-,0-", 200, file, ""},
        {"lines=1-2", 200, file, ""},
        {"bytes=" + size + "-", 416, "", "bytes */" + size},
    };
    for (const Case& testCase : cases)
    {
        const httplib::Result reply = client()->Get("/leaflet/leaflet.js", {{"Range", testCase.m_Range}});
        ASSERT_TRUE(reply) << testCase.m_Range;
        EXPECT_EQ(reply->status, testCase.m_Status) << testCase.m_Range;
        EXPECT_EQ(reply->get_header_value("Content-Range"), testCase.m_ContentRange) << testCase.m_Range;
        if (testCase.m_Status == 416)
        {
            EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json");
            EXPECT_FALSE(parseJson(reply->body)["error"].toString().isEmpty()) << reply->body;
        }
        else
        {
            // A plain comparison inside EXPECT_TRUE keeps a failure from printing the whole
            // library file twice.
            EXPECT_TRUE(reply->body == testCase.m_Body) << testCase.m_Range;
        }
    }
}

// Two edits follow each other: one that leaves the map alone and one that changes the seed. The
// stream must report only the second.
TEST_F(ServeTest, AnEditThatChangesNoTileKeepsTheGeneration)
{
    const std::string original = fileBytes(m_WorldPath);
    const std::int64_t first = generation();
    std::vector<std::string> names;
    const bool finished = followEvents(
        [&](const std::string& a_Name, const QJsonObject& a_Data)
        {
            names.push_back(a_Name);
            if (names.size() == 1)
            {
                // Only comments and a setting no generator reads: the same map.
                writeFile(m_WorldPath, "; edited\n" + original + "\n; more\n[Notes]\nAuthor=someone\n", true);
                // No event is expected for the first edit, so the log is the only sign that the
                // server has seen it. The loop polls for up to 600 * 50 ms = 30 seconds. Without
                // this wait the second write could replace the file before the first was ever
                // read, and the test would prove nothing.
                for (int wait = 0;
                     (wait < 600) && (m_Log.str().find("changed, but not its map") == std::string::npos);
                     ++wait)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                EXPECT_NE(m_Log.str().find("changed, but not its map"), std::string::npos) << m_Log.str();
                EXPECT_EQ(generation(), first);
                // Then a real change, whose event is the next one this stream sees.
                writeFile(m_WorldPath, "[Seed]\nSeed=99\n" + original.substr(original.find("[Generator]")),
                          true);
                return true;
            }
            // Had the first edit sent an event, it would arrive here with the old seed and fail
            // these checks.
            EXPECT_EQ(a_Name, "generation");
            EXPECT_EQ(a_Data["seed"].toInt(), 99);
            EXPECT_NE(a_Data["generation"].toVariant().toLongLong(), first);
            return false;
        });
    EXPECT_TRUE(finished);
    // The first and last occurrence coincide when the text is not repeated, so the edit that
    // changed nothing must not have logged a second reading.
    EXPECT_EQ(m_Log.str().find("read " + m_WorldPath + " again"),
              m_Log.str().rfind("read " + m_WorldPath + " again"));
}

// Sends thirty requests in one go over a single connection, without waiting for replies. Tiles and
// biome answers alternate, so two neighbouring replies in the wrong order would show by their
// content type.
TEST_F(ServeTest, PipelinedRequestsKeepTheirOrder)
{
    const std::string current = std::to_string(generation());
    std::string requests;
    for (int index = 0; index < 30; ++index)
    {
        requests += "GET " +
                    ((index % 2 == 0) ? "/tiles/" + current + "/-2/" + std::to_string(index) + "/1.png"
                                      : "/api/biome?x=" + std::to_string(index) + "&z=0") +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }
    RawSocket socket = RawSocket::connect(m_Server->port());
    ASSERT_TRUE(socket.sendAll(requests));
    std::string bytes;
    std::vector<RawReply> replies;
    bool closed = false;
    // Replies already received are taken out first, and the socket is read only when the bytes at
    // hand hold no complete reply, since one read may bring several replies or part of one. The
    // loop also ends when the server closes the connection, which the count below then reports.
    while ((replies.size() < 30) && !closed)
    {
        RawReply reply;
        if (takeReply(bytes, reply))
        {
            replies.push_back(reply);
            continue;
        }
        bytes += socket.receive(std::chrono::seconds(60), &closed, bytes.size() + 1);
    }
    ASSERT_EQ(replies.size(), 30u);
    for (std::size_t index = 0; index < replies.size(); ++index)
    {
        EXPECT_EQ(replies[index].m_Status, 200);
        EXPECT_EQ(replies[index].header("Content-Type"), (index % 2 == 0) ? "image/png" : "application/json");
    }
}

} // namespace
