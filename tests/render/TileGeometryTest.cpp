/*
 * Checks which block each pixel of a map tile shows, which tile addresses are accepted, and
 * whether the rendered and encoded tiles carry the right colours. The formula is tested first with
 * fixed numbers; the picture tests then use that same function to find the block to compare.
 * Expected colours come from chunks generated one at a time, or from the ordinary map renderer set
 * up to show the same blocks.
 */
#include "support/ToolTesting.h"

#include "render/BiomeColours.h"
#include "render/TilePicture.h"
#include "support/TempDirectory.h"

#include <climits>
#include <fstream>
#include <map>

namespace
{

// The remainder takes the sign of a_Value, so with a positive divisor a negative one means that
// the quotient was rounded up and must drop by one. -1 by 16 gives 0 remainder -1, hence -1, while
// -32 divides evenly and stays -2. The divisor must be positive.
std::int64_t floorDiv(std::int64_t a_Value, std::int64_t a_Divisor)
{
    const std::int64_t quotient = a_Value / a_Divisor;
    return ((a_Value % a_Divisor) < 0) ? quotient - 1 : quotient;
}

// The image must have four bytes per pixel; the tile test checks the format before it calls this.
std::uint32_t pixelWord(const QImage& a_Image, int a_X, int a_Y)
{
    std::uint32_t word = 0;
    std::memcpy(&word, a_Image.constScanLine(a_Y) + 4 * a_X, sizeof(word));
    return word;
}

/** The colour of each block column, from its chunk generated on its own (each chunk once). */
class BlockColours
{
public:
    explicit BlockColours(const WorldSettings& a_World) : m_Generator(a_World.createGenerator()) {}

    // Generates a chunk on its first use and answers later calls from the map, so a lookup changes
    // the object.
    std::uint32_t at(std::int64_t a_X, std::int64_t a_Z)
    {
        const std::pair<int, int> chunk{static_cast<int>(floorDiv(a_X, 16)),
                                        static_cast<int>(floorDiv(a_Z, 16))};
        auto found = m_Chunks.find(chunk);
        if (found == m_Chunks.end())
        {
            // The empty entry is inserted first and filled in place, which saves copying a whole
            // biome map.
            found = m_Chunks.emplace(chunk, BiomeMap{}).first;
            m_Generator->GenerateBiomes(chunk.first, chunk.second, found->second);
        }
        // The local position is 0 to 15 on each axis even for negative blocks: x = -1 lies in
        // chunk -1, at -1 + 16 = 15.
        return BiomeColour(found->second[static_cast<std::size_t>(
            (a_X - 16 * std::int64_t{chunk.first}) + 16 * (a_Z - 16 * std::int64_t{chunk.second}))]);
    }

private:
    std::unique_ptr<cBiomeGen> m_Generator;
    std::map<std::pair<int, int>, BiomeMap> m_Chunks;
};

/**
 * A checkerboard of many biomes in squares of 37 blocks: cheap to generate, so that the coarsest
 * zooms, where every pixel is a chunk of its own, can be checked whole; 37 is prime to the
 * sampling steps, so neighbouring pixels differ.
 */
std::optional<WorldSettings> coarseWorld(const cTempDirectory& a_Folder)
{
    const std::string path = (a_Folder.Path() / "world.ini").string();
    // The stream is a temporary that closes at the end of this statement, so the settings are
    // completely written before they are opened below.
    std::ofstream(path)
        << "[Generator]\nBiomeGen=Checkerboard\nCheckerboardBiomeSize=37\n"
           "CheckerBoardBiomes=Ocean, Plains, Desert, Forest, Taiga, Swampland, River, Jungle\n";
    std::string error;
    auto world = openSettings(path, error);
    // Not fatal, because the function returns a value; the callers check the result before using
    // it.
    EXPECT_TRUE(world) << error;
    return world;
}

TEST(ServeTileGeometryTest, PixelShowsTheBlockOfTheFormula)
{
    struct Case
    {
        int m_Tile;
        int m_Pixel;
        int m_Zoom;
        std::int64_t m_Block;
    };
    // The block is (256 * tile + pixel) * 2^-zoom, rounded down. Tile 1, pixel 3 at zoom -2 gives
    // 259 * 4 = 1036, and tile -1, pixel 1 at zoom 1 gives -255 / 2, rounded down to -128. The
    // last two cases land exactly on the ends of the int range.
    const Case cases[] = {
        {0, 0, 0, 0},     {0, 255, 0, 255},           {-1, 0, 0, -256},          {-1, 255, 0, -1},
        {1, 3, -2, 1036}, {-1, 255, -8, -256},        {-2, 0, -8, -131072},      {0, 7, 3, 0},
        {0, 8, 3, 1},     {-1, 255, 3, -1},           {-1, 0, 3, -32},           {-1, 1, 1, -128},
        {5, 129, 2, 352}, {8388607, 255, 0, INT_MAX}, {-8388608, 0, 0, INT_MIN},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(tileBlock(testCase.m_Tile, testCase.m_Pixel, testCase.m_Zoom), testCase.m_Block)
            << "tile " << testCase.m_Tile << " pixel " << testCase.m_Pixel << " zoom " << testCase.m_Zoom;
    }
}

TEST(ServeTileGeometryTest, ProblemsAtTheEdgesOfZoomAndBlockRange)
{
    struct Case
    {
        TileAddress m_Tile;
        bool m_Good;
    };
    // Zooms from -8 to 3 are accepted, and the tile range grows with the zoom because a tile then
    // covers fewer blocks. At zoom 0 tile 8388607 ends on INT_MAX. At zoom 3 a tile is 32 blocks
    // wide, so 67108863 is the last one, and at zoom -8 it is 65536 blocks wide, so 32767 is.
    const Case cases[] = {
        {{0, 0, 0}, true},         {{-8, 0, 0}, true},        {{3, 0, 0}, true},
        {{-9, 0, 0}, false},       {{4, 0, 0}, false},        {{0, 8388607, -8388608}, true},
        {{0, 8388608, 0}, false},  {{0, 0, -8388609}, false}, {{-8, 32767, -32768}, true},
        {{-8, 32768, 0}, false},   {{-8, 0, -32769}, false},  {{3, 67108863, -67108864}, true},
        {{3, 67108864, 0}, false}, {{3, INT_MAX, 0}, false},  {{0, INT_MIN, 0}, false},
    };
    for (const Case& testCase : cases)
    {
        const TileAddress& tile = testCase.m_Tile;
        // An empty text means that the tile can be rendered.
        EXPECT_EQ(tileProblem(tile).empty(), testCase.m_Good)
            << "zoom " << tile.m_Zoom << " tile " << tile.m_X << "," << tile.m_Y << ": " << tileProblem(tile);
    }
}

TEST(ServeTileGeometryTest, TilesShowTheirBlocks)
{
    const auto fine = loadExample("multistepmap");
    const cTempDirectory folder;
    const auto coarse = coarseWorld(folder);
    // Both worlds are dereferenced in the list of cases, so the test has to stop here if either is
    // missing.
    ASSERT_TRUE(fine && coarse);
    struct Case
    {
        const WorldSettings& m_World;
        TileAddress m_Tile;
    };
    // At zoom -8 neighbouring pixels are 256 blocks apart, so one tile touches 65536 chunks; such
    // cases use the cheap checkerboard. At zoom 3 a block fills 8x8 pixels and a tile touches only
    // four chunks.
    const Case cases[] = {
        {*fine, {0, 0, 0}},
        {*fine, {0, -1, 2}},
        {*fine, {-1, 3, -2}},
        {*fine, {1, -1, 0}},
        {*fine, {2, 1, 1}},
        {*fine, {3, -3, 4}},
        {*fine, {0, 8388607, -8388608}},
        {*fine, {3, 67108863, -67108864}},
        {*coarse, {-3, -1, -1}},
        {*coarse, {-8, 0, -1}},
        {*coarse, {-8, 32767, -32768}},
        {*coarse, {-5, -7, 3}},
    };
    for (const Case& testCase : cases)
    {
        const TileAddress& tile = testCase.m_Tile;
        // A new cache for each case, because the colours kept in it belong to one world.
        BlockColours colours(testCase.m_World);
        GeneratorList generators = createGenerators(testCase.m_World, 1);
        const QImage picture = toQImage(renderTile(tile, generators));
        ASSERT_EQ(picture.size(), QSize(TileSize, TileSize));
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        for (int py = 0; py < TileSize; ++py)
        {
            for (int px = 0; px < TileSize; ++px)
            {
                const std::int64_t x = tileBlock(tile.m_X, px, tile.m_Zoom);
                const std::int64_t z = tileBlock(tile.m_Y, py, tile.m_Zoom);
                ASSERT_EQ(pixelWord(picture, px, py), colours.at(x, z))
                    << "zoom " << tile.m_Zoom << " tile " << tile.m_X << "," << tile.m_Y << " pixel " << px
                    << "," << py;
            }
        }
    }
}

TEST(ServeTileGeometryTest, CoarseTilesAreTheRenderPicture)
{
    const auto fine = loadExample("twolevel");
    const cTempDirectory folder;
    const auto coarse = coarseWorld(folder);
    ASSERT_TRUE(fine && coarse);
    // The render command's picture of the same blocks: --size 256x256 --blocks-per-pixel 2^-Z
    // --center (256 X + 128) 2^-Z,(256 Y + 128) 2^-Z.
    const std::pair<const WorldSettings&, TileAddress> cases[] = {{*fine, {0, 0, 0}},
                                                                  {*fine, {0, -5, 3}},
                                                                  {*fine, {-1, 2, -7}},
                                                                  {*coarse, {-4, -1, 0}},
                                                                  {*coarse, {-8, -2, 1}}};
    for (const auto& [world, tile] : cases)
    {
        // The shift needs a zoom of 0 or below, which is why no finer tile is listed.
        const int scale = 1 << -tile.m_Zoom;
        // The view starts 128 pixels before its centre, so the added 128 makes its first pixel the
        // tile's first. Tile 2 at zoom -1 has its centre at (512 + 128) * 2 = 1280 and its first
        // column at 1280 - 256 = 1024 = 512 * 2.
        const MapView view{TileSize, TileSize, (256 * tile.m_X + 128) * scale, (256 * tile.m_Y + 128) * scale,
                           scale};
        GeneratorList generators = createGenerators(world, 1);
        EXPECT_TRUE(haveSamePixels(toQImage(renderTile(tile, generators)), renderPicture(world, view, 3)))
            << "zoom " << tile.m_Zoom << " tile " << tile.m_X << "," << tile.m_Y;
    }
}

TEST(ServeTileGeometryTest, EncodedTileDecodesToThePicture)
{
    const auto world = loadExample("voronoi");
    ASSERT_TRUE(world);
    GeneratorList generators = createGenerators(*world, 1);
    /** A picture of a_Colours distinct opaque colours, in runs of various lengths. */
    const auto manyColours = [](int a_Colours)
    {
        QImage picture(TileSize, TileSize, QImage::Format_RGB32);
        for (int y = 0; y < TileSize; ++y)
        {
            for (int x = 0; x < TileSize; ++x)
            {
                // The row sets the run length, from 1 to 5 pixels. In row 2 a run is three pixels
                // long, so x = 0 to 2 all give 0 + 6.
                const auto colour = static_cast<std::uint32_t>(((x / (1 + y % 5)) + 3 * y) % a_Colours);
                picture.setPixel(x, y, 0xFF000000u | (colour * 0x010307u));
            }
        }
        return picture;
    };
    // 256 colours are the most that a PNG palette can hold and 257 the first count beyond it, so
    // both sides of that limit are covered, along with a single colour and a real tile.
    const QImage pictures[] = {toQImage(renderTile({-2, 1, -1}, generators)), manyColours(1),
                               manyColours(256), manyColours(257), manyColours(4000)};
    for (const QImage& picture : pictures)
    {
        const std::string png = encodeTilePng(toPicture(picture));
        ASSERT_EQ(png.substr(0, 4), "\x89PNG");
        // The conversion makes the comparison independent of how the file stores its colours.
        EXPECT_TRUE(haveSamePixels(
            QImage::fromData(QByteArray::fromStdString(png), "PNG").convertToFormat(QImage::Format_RGB32),
            picture));
    }
}

} // namespace
