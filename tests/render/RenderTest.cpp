#include "support/ToolTesting.h"

#include "render/BiomeColours.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace
{

// Rounds towards minus infinity, where plain division rounds towards zero and would put blocks -15
// to -1 into chunk 0. For -1 this gives -(16 / 16) = -1, for -16 it gives -(31 / 16) = -1, and for
// -17 it gives -(32 / 16) = -2.
std::int64_t floorDiv16(std::int64_t a_Value)
{
    return (a_Value >= 0) ? a_Value / 16 : -((15 - a_Value) / 16);
}

// Reads the stored word itself, so the image must have four bytes per pixel and the position must
// lie inside it. Copying the bytes avoids reading them through a pointer of another type.
std::uint32_t pixelWord(const QImage& a_Image, int a_X, int a_Y)
{
    std::uint32_t word = 0;
    std::memcpy(&word, a_Image.constScanLine(a_Y) + 4 * a_X, sizeof(word));
    return word;
}

// Kept small: at many blocks per pixel every pixel costs a chunk.
const MapView TestViews[] = {
    {203, 151, -1000, 333, 1}, {48, 32, 20, -45, 7}, {24, 16, -5000, 12000, 40}, {21, 13, 0, 0, 16}};

TEST(RenderTest, SamePictureForEveryThreadCount)
{
    for (const char* example : {"multistepmap", "distortedvoronoi", "twolevel"})
    {
        const auto world = loadExample(example);
        ASSERT_TRUE(world);
        for (const MapView& view : TestViews)
        {
            // The one-worker picture is the reference. It must not be null, or two failed renders
            // could pass for equal pictures.
            const QImage single = renderPicture(*world, view, 1);
            ASSERT_FALSE(single.isNull());
            // With 8 threads the smallest view, 13 rows high, leaves fewer than two rows for each.
            for (const std::size_t threads : {2, 3, 8})
            {
                EXPECT_TRUE(haveSamePixels(renderPicture(*world, view, threads), single))
                    << example << " with " << threads << " threads, " << view.m_BlocksPerPixel
                    << " blocks per pixel";
            }
        }
    }
}

/** Checks every pixel of the rendered view against the chunk that holds its block, generated directly. */
void expectEachPixelShowsItsBlock(const WorldSettings& a_World, const MapView& a_View,
                                  const std::string& a_What)
{
    // The reference has a generator of its own, so nothing that the renderer's generators keep can
    // influence the expected colours.
    const auto reference = a_World.createGenerator();
    // Keeps each chunk once generated; at one block per pixel up to 256 pixels share one.
    std::map<std::pair<std::int64_t, std::int64_t>, BiomeMap> chunks;
    const QImage picture = renderPicture(a_World, a_View, 3);
    // pixelWord() depends on this format, so the check comes before the first pixel is read.
    ASSERT_EQ(picture.format(), QImage::Format_RGB32);
    for (int py = 0; py < a_View.m_Height; ++py)
    {
        for (int px = 0; px < a_View.m_Width; ++px)
        {
            const std::int64_t x = a_View.blockX(px);
            const std::int64_t z = a_View.blockZ(py);
            const auto key = std::make_pair(floorDiv16(x), floorDiv16(z));
            // Looking up chunks[key] creates the entry, which the generator then fills in place,
            // so the test for its presence has to come first.
            if (chunks.count(key) == 0)
            {
                reference->GenerateBiomes(static_cast<int>(key.first), static_cast<int>(key.second),
                                          chunks[key]);
            }
            // Biomes are stored row by row, x running fastest. Block (-77, 1000) lies in chunk
            // (-5, 62), at local position (-77 + 80, 1000 - 992) = (3, 8), so its index is 3 + 16
            // * 8 = 131.
            const auto column = static_cast<std::size_t>((x - 16 * key.first) + 16 * (z - 16 * key.second));
            ASSERT_EQ(pixelWord(picture, px, py), BiomeColour(chunks[key][column]))
                << a_What << ": pixel " << px << "," << py << " of the view with " << a_View.m_BlocksPerPixel
                << " blocks per pixel";
        }
    }
}

TEST(RenderTest, EachPixelShowsTheColourOfItsBlock)
{
    const auto world = loadExample("distortedvoronoi");
    ASSERT_TRUE(world);
    // The last view touches both ends of the range: its four columns run from INT_MAX - 3 to
    // INT_MAX, and its three rows start at INT_MIN.
    const MapView views[] = {{41, 29, -77, 1000, 1},
                             {41, 29, 5, -5, 3},
                             {23, 19, -100000, 100000, 16},
                             {23, 19, 0, 0, 37},
                             {4, 3, INT_MAX - 1, INT_MIN + 1, 1}};
    for (const MapView& view : views)
    {
        // A fatal failure inside the helper ends only that call, so the remaining views are still
        // checked.
        expectEachPixelShowsItsBlock(*world, view, "distortedvoronoi");
    }
}

TEST(RenderTest, ZoomedOutPicturesShowTheColourOfEachBlockInEveryExample)
{
    // Few sampled columns per chunk, where they are computed one by one, and zooms at which the
    // chunks at the picture's edges hold fewer columns than the others.
    const MapView views[] = {{37, 23, 0, 0, 4},
                             {29, 17, -123457, 98765, 5},
                             {35, 21, 3, -11, 2},
                             {17, 16, 8, 8, 16},
                             {13, 11, 7, -3, 256},
                             {9, 7, INT_MAX - 2400, INT_MIN + 2400, 300},
                             {6, 5, INT_MIN + 40, INT_MAX - 40, 6},
                             // Zooms so far out that a chunk's width plus the zoom overflows an int.
                             {3, 3, 0, 0, INT_MAX},
                             {2, 2, -1, -1, INT_MAX - 1}};
    for (const std::string& example : exampleNames())
    {
        const auto world = loadExample(example);
        ASSERT_TRUE(world);
        for (const MapView& view : views)
        {
            // Makes sure that the extreme views are valid input. Three pixels at a zoom of INT_MAX
            // lie at -INT_MAX, 0 and INT_MAX, which just fits.
            ASSERT_EQ(view.problem(), "");
            expectEachPixelShowsItsBlock(*world, view, example);
        }
    }
}

TEST(RenderTest, SamplingColumnsGivesTheSamePictureAsWholeChunks)
{
    // On one worker, as a map tile is rendered; small, since each pixel costs a whole chunk here.
    const MapView views[] = {{40, 28, 1000, -1000, 4}, {32, 24, -5, 5, 16}, {32, 24, 0, 0, 256}};
    for (const std::string& example : exampleNames())
    {
        const auto world = loadExample(example);
        ASSERT_TRUE(world);
        for (const MapView& view : views)
        {
            // The list's length sets the number of workers. Both pictures use the same generators,
            // so anything left over from the first render must not change the second.
            GeneratorList generators = createGenerators(*world, 1);
            const QImage sampled = toQImage(MapRenderer(view).render(generators));
            const QImage whole =
                toQImage(MapRenderer(view, MapRenderer::Sampling::WholeChunks).render(generators));
            EXPECT_TRUE(haveSamePixels(sampled, whole))
                << example << " at " << view.m_BlocksPerPixel << " blocks per pixel";
        }
    }
}

/** Views at a zoom whose pictures reach the int range's ends, at odd sizes that make partial bands. */
std::vector<MapView> gridTestViews(int a_BlocksPerPixel)
{
    // Each of the three sizes is combined with four centres, which gives twelve views per zoom.
    // The corner views pair the upper end of one axis with the lower end of the other.
    std::vector<MapView> views;
    for (const auto& [width, height] : {std::pair{67, 45}, std::pair{33, 1}, std::pair{1, 29}})
    {
        // The last pixel at INT_MAX, or the first one at INT_MIN, exactly.
        const int nearMax = INT_MAX - (width - 1 - width / 2) * a_BlocksPerPixel;
        // The first pixel lies (size / 2) steps before the centre and the last one (size - 1 -
        // size / 2) steps after it. At width 67 and 4 blocks per pixel that is 33 steps, so a
        // centre of INT_MAX - 132 puts the last column on INT_MAX. At size 1 the centre itself is
        // the end of the range.
        const int nearMinZ = INT_MIN + (height / 2) * a_BlocksPerPixel;
        const int nearMin = INT_MIN + (width / 2) * a_BlocksPerPixel;
        const int nearMaxZ = INT_MAX - (height - 1 - height / 2) * a_BlocksPerPixel;
        for (const auto& [x, z] : {std::pair{3, -5}, std::pair{-12345, 6789}, std::pair{nearMax, nearMinZ},
                                   std::pair{nearMin, nearMaxZ}})
        {
            views.push_back(MapView{width, height, x, z, a_BlocksPerPixel});
        }
    }
    return views;
}

TEST(RenderTest, GridGivesTheSamePictureAsListedColumns)
{
    for (const std::string& example : exampleNames())
    {
        const auto world = loadExample(example);
        ASSERT_TRUE(world);
        // The generators are created once per example and reused for all zooms and views, so the
        // pictures must not depend on what was rendered before.
        GeneratorList one = createGenerators(*world, 1);
        GeneratorList three = createGenerators(*world, 3);
        for (const int blocksPerPixel : {4, 8, 16, 64, 256})
        {
            for (const MapView& view : gridTestViews(blocksPerPixel))
            {
                ASSERT_EQ(view.problem(), "");
                // The listed columns serve as the reference for the grid form, on one worker and
                // on three.
                const QImage listed =
                    toQImage(MapRenderer(view, MapRenderer::Sampling::ListedColumns).render(one));
                // Guards the comparisons below against two null pictures being taken for equal.
                ASSERT_FALSE(listed.isNull());
                EXPECT_TRUE(haveSamePixels(toQImage(MapRenderer(view).render(one)), listed))
                    << example << ", " << view.m_Width << "x" << view.m_Height << " at " << view.m_CentreX
                    << "," << view.m_CentreZ << ", " << blocksPerPixel << " blocks per pixel";
                EXPECT_TRUE(haveSamePixels(toQImage(MapRenderer(view).render(three)), listed))
                    << example << " on three workers, " << view.m_Width << "x" << view.m_Height << " at "
                    << view.m_CentreX << "," << view.m_CentreZ << ", " << blocksPerPixel
                    << " blocks per pixel";
            }
        }
    }
}

/** Counts the calls of each sampling form and hands them on to a real generator. */
class CountingGenerator : public cBiomeGen
{
public:
    // Takes over the generator, which lives as long as this wrapper.
    explicit CountingGenerator(std::unique_ptr<cBiomeGen> a_Generator) : m_Generator(std::move(a_Generator))
    {
    }

    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        ++m_Chunks;
        m_Generator->GenerateBiomes(a_ChunkX, a_ChunkZ, a_BiomeMap);
    }

    // Only calls made by the renderer are counted. If the wrapped generator answers one form by
    // calling another of its own, that call stays inside the wrapped object and does not reach
    // these counters.
    void GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes) override
    {
        ++m_ColumnCalls;
        m_Generator->GenerateColumns(a_Columns, a_Count, a_Biomes);
    }

    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override
    {
        ++m_GridCalls;
        m_Generator->GenerateGrid(a_X0, a_Z0, a_Step, a_Width, a_Height, a_Out);
    }

    // Plain integers are enough, because the test hands the renderer a single counting generator
    // and reads the counts after the render has returned.
    int m_Chunks = 0;
    int m_ColumnCalls = 0;
    int m_GridCalls = 0;

private:
    std::unique_ptr<cBiomeGen> m_Generator;
};

TEST(RenderTest, ZoomedOutBandsAreRenderedAsGrids)
{
    // From 4 blocks per pixel on, a chunk holds at most 16 sampled columns, so every band is a grid;
    // the columns are listed only when asked for, and chunks are generated whole nowhere.
    const auto world = loadExample("multistepmap");
    ASSERT_TRUE(world);
    for (const int blocksPerPixel : {4, 8, 16, 64, 256})
    {
        for (const MapView& view : gridTestViews(blocksPerPixel))
        {
            for (const auto sampling :
                 {MapRenderer::Sampling::Automatic, MapRenderer::Sampling::ListedColumns})
            {
                // A new generator for every render makes the counts start from zero.
                GeneratorList generators;
                auto counting = std::make_unique<CountingGenerator>(world->createGenerator());
                // Taken before the pointer is moved into the list. The move hands over ownership
                // but leaves the object where it is, so the reference holds as long as the list
                // does.
                const CountingGenerator& counts = *counting;
                generators.push_back(std::move(counting));
                ASSERT_FALSE(MapRenderer(view, sampling).render(generators).isNull());
                const bool grid = (sampling == MapRenderer::Sampling::Automatic);
                // Both directions are checked: automatic sampling must use grids and no lists, and
                // listed sampling the reverse.
                EXPECT_EQ(counts.m_GridCalls > 0, grid) << blocksPerPixel << " blocks per pixel";
                EXPECT_EQ(counts.m_ColumnCalls > 0, !grid) << blocksPerPixel << " blocks per pixel";
                EXPECT_EQ(counts.m_Chunks, 0) << blocksPerPixel << " blocks per pixel";
            }
        }
    }
}

using BlockPairs = std::multiset<std::pair<int, int>>;

/**
 * Records which chunks are generated whole and which columns are asked for as grids; the map is
 * that of a constant biome.
 */
class RecordingGenerator : public cBiomeGen
{
public:
    // Holds references only, so the lock and both sets must outlive the generator. Sharing them
    // lets the records of several workers end up in one place.
    RecordingGenerator(std::mutex& a_Lock, BlockPairs& a_Chunks, BlockPairs& a_GridColumns)
        : m_Lock(a_Lock), m_Chunks(a_Chunks), m_GridColumns(a_GridColumns)
    {
    }

    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        // The output belongs to this call, so it is filled before the lock is taken; only the
        // shared record needs guarding.
        a_BiomeMap.fill(biPlains);
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Chunks.emplace(a_ChunkX, a_ChunkZ);
    }

    void GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out) override
    {
        std::fill_n(a_Out, a_Width * a_Height, biPlains);
        std::lock_guard<std::mutex> guard(m_Lock);
        for (int j = 0; j < a_Height; ++j)
        {
            for (int i = 0; i < a_Width; ++i)
            {
                // Records the block position of every grid cell, not just the grid's corner. A
                // grid of three columns from -5 at step 7 adds the x values -5, 2 and 9.
                m_GridColumns.emplace(WrapAdd(a_X0, WrapMul(i, a_Step)), WrapAdd(a_Z0, WrapMul(j, a_Step)));
            }
        }
    }

private:
    std::mutex& m_Lock;
    BlockPairs& m_Chunks;
    BlockPairs& m_GridColumns;
};

TEST(RenderTest, GeneratesEachSampledChunkOrGridColumnOnce)
{
    for (const MapView& view : TestViews)
    {
        std::mutex lock;
        // Multisets keep repeated entries, which is what lets the size comparisons at the end
        // detect work done twice.
        BlockPairs generated;
        BlockPairs gridColumns;
        GeneratorList generators;
        for (int worker = 0; worker < 4; ++worker)
        {
            // Four workers write into the same two records, so a chunk or column handled by two of
            // them appears twice.
            generators.push_back(std::make_unique<RecordingGenerator>(lock, generated, gridColumns));
        }
        ASSERT_FALSE(MapRenderer(view).render(generators).isNull());

        std::set<std::pair<int, int>> sampledChunks;
        std::set<std::pair<int, int>> sampledColumns;
        for (int py = 0; py < view.m_Height; ++py)
        {
            for (int px = 0; px < view.m_Width; ++px)
            {
                // The expectation comes from the view alone: the block under each pixel and the
                // chunk around it. In the 21x13 view at 16 blocks per pixel every pixel has its
                // own chunk, 273 in all.
                sampledChunks.emplace(floorDiv16(view.blockX(px)), floorDiv16(view.blockZ(py)));
                sampledColumns.emplace(view.blockX(px), view.blockZ(py));
            }
        }
        // Every sampled chunk is either generated whole or has its sampled columns in grids, never both.
        const std::set<std::pair<int, int>> wholeChunks(generated.begin(), generated.end());
        std::set<std::pair<int, int>> covered = wholeChunks;
        for (const auto& [x, z] : gridColumns)
        {
            // A grid that reaches past the picture or uses a wrong step would ask for a column
            // that no pixel shows.
            EXPECT_EQ(sampledColumns.count({x, z}), 1u) << "column " << x << "," << z << " is not sampled";
            EXPECT_EQ(wholeChunks.count({floorDiv16(x), floorDiv16(z)}), 0u)
                << "column " << x << "," << z << " lies in a chunk that is generated whole";
            covered.emplace(floorDiv16(x), floorDiv16(z));
        }
        // Equality works both ways: no sampled chunk was left out, and no other chunk was
        // generated for nothing.
        EXPECT_EQ(covered, sampledChunks) << view.m_BlocksPerPixel << " blocks per pixel";
        // A set drops repeats, so the sizes differ as soon as one chunk was recorded more than
        // once.
        EXPECT_EQ(generated.size(), wholeChunks.size()) << "some chunk was generated twice";
        const std::set<std::pair<int, int>> distinctColumns(gridColumns.begin(), gridColumns.end());
        EXPECT_EQ(gridColumns.size(), distinctColumns.size()) << "some column was asked for twice";
    }
}

} // namespace
