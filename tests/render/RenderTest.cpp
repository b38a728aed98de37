#include "support/ToolTesting.h"

#include "render/BiomeColours.h"

#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace
{

std::int64_t floorDiv16(std::int64_t a_Value)
{
    return (a_Value >= 0) ? a_Value / 16 : -((15 - a_Value) / 16);
}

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
            const QImage single = renderPicture(*world, view, 1);
            ASSERT_FALSE(single.isNull());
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
    const auto reference = a_World.createGenerator();
    std::map<std::pair<std::int64_t, std::int64_t>, BiomeMap> chunks;
    const QImage picture = renderPicture(a_World, a_View, 3);
    ASSERT_EQ(picture.format(), QImage::Format_RGB32);
    for (int py = 0; py < a_View.m_Height; ++py)
    {
        for (int px = 0; px < a_View.m_Width; ++px)
        {
            const std::int64_t x = a_View.blockX(px);
            const std::int64_t z = a_View.blockZ(py);
            const auto key = std::make_pair(floorDiv16(x), floorDiv16(z));
            if (chunks.count(key) == 0)
            {
                reference->GenerateBiomes(static_cast<int>(key.first), static_cast<int>(key.second),
                                          chunks[key]);
            }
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
    const MapView views[] = {{41, 29, -77, 1000, 1},
                             {41, 29, 5, -5, 3},
                             {23, 19, -100000, 100000, 16},
                             {23, 19, 0, 0, 37},
                             {4, 3, INT_MAX - 1, INT_MIN + 1, 1}};
    for (const MapView& view : views)
    {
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
                             {6, 5, INT_MIN + 40, INT_MAX - 40, 6}};
    for (const std::string& example : exampleNames())
    {
        const auto world = loadExample(example);
        ASSERT_TRUE(world);
        for (const MapView& view : views)
        {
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
            GeneratorList generators = createGenerators(*world, 1);
            const QImage sampled = MapRenderer(view).render(generators);
            const QImage whole = MapRenderer(view, MapRenderer::Sampling::WholeChunks).render(generators);
            EXPECT_TRUE(haveSamePixels(sampled, whole))
                << example << " at " << view.m_BlocksPerPixel << " blocks per pixel";
        }
    }
}

/** Records which chunks are generated; the map is that of a constant biome. */
class RecordingGenerator : public cBiomeGen
{
public:
    RecordingGenerator(std::mutex& a_Lock, std::multiset<std::pair<int, int>>& a_Chunks)
        : m_Lock(a_Lock), m_Chunks(a_Chunks)
    {
    }

    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        a_BiomeMap.fill(biPlains);
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Chunks.emplace(a_ChunkX, a_ChunkZ);
    }

private:
    std::mutex& m_Lock;
    std::multiset<std::pair<int, int>>& m_Chunks;
};

TEST(RenderTest, GeneratesEachSampledChunkOnce)
{
    for (const MapView& view : TestViews)
    {
        std::mutex lock;
        std::multiset<std::pair<int, int>> generated;
        GeneratorList generators;
        for (int worker = 0; worker < 4; ++worker)
        {
            generators.push_back(std::make_unique<RecordingGenerator>(lock, generated));
        }
        ASSERT_FALSE(MapRenderer(view).render(generators).isNull());

        std::set<std::pair<int, int>> sampled;
        for (int py = 0; py < view.m_Height; ++py)
        {
            for (int px = 0; px < view.m_Width; ++px)
            {
                sampled.emplace(floorDiv16(view.blockX(px)), floorDiv16(view.blockZ(py)));
            }
        }
        const std::set<std::pair<int, int>> distinct(generated.begin(), generated.end());
        EXPECT_EQ(distinct, sampled) << view.m_BlocksPerPixel << " blocks per pixel";
        EXPECT_EQ(generated.size(), sampled.size()) << "some chunk was generated twice";
    }
}

} // namespace
