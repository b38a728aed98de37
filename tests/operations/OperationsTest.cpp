// The operations that every front end shares: their checks and their results.

#include "operations/BiomeAtOperation.h"
#include "operations/DumpOperation.h"
#include "operations/RenderOperation.h"
#include "render/BiomeCatalogueView.h"
#include "support/ToolTesting.h"

#include <climits>

namespace
{

TEST(BiomeAtTest, AnswersWhatTheChunkHoldsThere)
{
    // The blocks lie on both sides of zero, next to chunk borders and at both ends of the int
    // range, where rounding towards zero or a sum in 32 bits would give another chunk.
    const std::pair<int, int> blocks[] = {
        {0, 0}, {-1, -1}, {15, 16}, {-17, 33}, {123456, -987654}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const std::string& name : exampleNames())
    {
        const auto world = loadExample(name);
        ASSERT_TRUE(world);
        const auto generator = world->createGenerator();
        World opened(*world);
        WorldGenerators built(opened);
        // One generator is taken up front and held through all the lookups of this example, so an
        // answer must not depend on the block asked for before.
        HeldGenerators generators(built, built.take(1));
        for (const auto& [x, z] : blocks)
        {
            // floor(x / 16) and the offset, spelt out here independently of the code under test.
            const auto chunkX = static_cast<int>((std::int64_t{x} - ((x % 16 + 16) % 16)) / 16);
            // The double remainder lifts the negative remainders of C++ into 0..15. For -17 it
            // gives -1, then 15, and (-17 - 15) / 16 = -2, so the block is at offset 15 of chunk
            // -2. The division is exact, so its rounding plays no part.
            const auto chunkZ = static_cast<int>((std::int64_t{z} - ((z % 16 + 16) % 16)) / 16);
            BiomeMap chunk;
            generator->GenerateBiomes(chunkX, chunkZ, chunk);
            // Within a chunk x runs fastest. Block (-17, 33) has the offsets 15 and 1, so its
            // biome is at index 15 + 16 * 1 = 31.
            const int expected =
                chunk[static_cast<std::size_t>(((x % 16 + 16) % 16) + 16 * ((z % 16 + 16) % 16))];
            const BiomeAtResult result = biomeAt(BiomeAtRequest{x, z}, generators);
            EXPECT_EQ(result.m_Biome, expected) << name << " " << x << "," << z;
            EXPECT_EQ(result.m_X, x);
            EXPECT_EQ(result.m_Z, z);
            EXPECT_EQ(result.m_Name, firstBiomeName(expected));
            EXPECT_EQ(result.m_Colour, biomeColourText(expected));
        }
    }
}

TEST(DumpRequestTest, ChecksTheRange)
{
    const struct
    {
        // Both corners belong to the range. From 0 to 1023 is 1024 chunks, and 1024 x 1024 =
        // 1048576 just fits, while one more row makes 1049600. The last chunk allowed ends at
        // block 134217727 * 16 + 15 = 2147483647, the largest int.
        BlockRect m_Chunks;
        const char* m_Problem;
    } cases[] = {
        {{-2, -2, 1, 1}, ""},
        {{1, 0, 0, 0}, "--chunks needs X0 <= X1 and Z0 <= Z1, got 'T'"},
        {{0, 1, 0, 0}, "--chunks needs X0 <= X1 and Z0 <= Z1, got 'T'"},
        {{0, 0, 134217728, 0},
         "--chunks coordinates must lie in -134217728..134217727, so that block coordinates fit, got 'T'"},
        {{-134217729, 0, 0, 0},
         "--chunks coordinates must lie in -134217728..134217727, so that block coordinates fit, got 'T'"},
        {{0, 0, 1023, 1023}, ""},
        {{0, 0, 1023, 1024}, "--chunks 'T' covers 1049600 chunks; one dump covers at most 1048576"},
    };
    for (const auto& testCase : cases)
    {
        // The text handed to problem() is quoted in its messages, which is why they show 'T' and
        // not the coordinates.
        EXPECT_EQ(DumpRequest{testCase.m_Chunks}.problem("T"), testCase.m_Problem)
            << testCase.m_Chunks.text();
    }
}

TEST(DumpOperationTest, VisitsChunksRowByRowAndStopsWhenAsked)
{
    const auto world = loadExample("voronoi");
    ASSERT_TRUE(world);
    const auto generator = world->createGenerator();
    World opened(*world);
    WorldGenerators generators(opened);
    std::vector<std::pair<int, int>> visited;
    StopSource stop;
    // The range spans x from -1 to 0 and z from 4 to 5, four chunks in all. Asking for the stop
    // during the third visit must keep the fourth from being visited and make the call return
    // false.
    const bool complete = dumpChunks(DumpRequest{{-1, 4, 0, 5}}, generators,
                                     [&](int a_X, int a_Z, const BiomeMap& a_Biomes)
                                     {
                                         BiomeMap expected;
                                         generator->GenerateBiomes(a_X, a_Z, expected);
                                         EXPECT_TRUE(expected == a_Biomes);
                                         visited.emplace_back(a_X, a_Z);
                                         if (visited.size() == 3)
                                         {
                                             stop.requestStop();
                                         }
                                     },
                                     {StopToken(stop)});
    EXPECT_FALSE(complete);
    const std::vector<std::pair<int, int>> expected = {{-1, 4}, {0, 4}, {-1, 5}};
    EXPECT_EQ(visited, expected);
    // The same generators serve a second dump after the stopped one, and without a stop it runs to
    // its end.
    EXPECT_TRUE(dumpChunks(DumpRequest{{-1, 4, 0, 5}}, generators, [](int, int, const BiomeMap&) {}));
}

TEST(RenderOperationTest, PictureIsTheSameForEveryThreadCountAndLimitsHold)
{
    std::string error;
    auto world = World::open(examplePath("twolevel"), error);
    ASSERT_TRUE(world) << error;
    RenderRequest request;
    request.m_View = MapView{97, 61, -40, 300, 5};
    EXPECT_EQ(request.problem(), "");
    // The view has 97 * 61 = 5917 pixels. A limit of exactly that many is accepted, and one pixel
    // less is refused with the limit named.
    EXPECT_EQ(request.sizeProblem(97 * 61), "");
    EXPECT_EQ(request.sizeProblem(97 * 61 - 1), "at most 5916 pixels are drawn at once");
    WorldGenerators generators(*world);
    const QImage one = toQImage(renderPicture(request, generators));
    request.m_Threads = 7;
    const QImage seven = toQImage(renderPicture(request, generators));
    EXPECT_TRUE(haveSamePixels(one, seven));
    EXPECT_TRUE(haveSamePixels(one, renderPicture(*loadExample("twolevel"), request.m_View, 1)));

    // A job asked to stop draws nothing, and its generators go back all the same.
    StopSource stop;
    // The stop is requested before the job starts, so the outcome does not hang on timing. A null
    // picture marks the stopped job, and the plain call after it shows that the source can still
    // supply generators.
    stop.requestStop();
    EXPECT_TRUE(renderPicture(request, generators, {StopToken(stop)}).isNull());
    EXPECT_FALSE(renderPicture(request, generators).isNull());
}

TEST(RenderOperationTest, TheCoarsestScalesDraw)
{
    World world(*loadExample("voronoi"));
    WorldGenerators generators(world);
    // At INT_MAX two pixels already span 4294967294 blocks, more than 32 bits can hold with a
    // sign. The scales also differ in how they sit on the chunks: 1 << 30 is a multiple of 16,
    // INT_MAX leaves 15 over, and both INT_MAX - 14 and 17 leave 1.
    for (const int blocksPerPixel : {INT_MAX, INT_MAX - 14, 1 << 30, 17})
    {
        // A new request for each scale puts the thread count back to its default, so the first
        // picture does not inherit the 3 threads of the scale before.
        RenderRequest request;
        request.m_View = MapView{2, 2, 0, 0, blocksPerPixel};
        ASSERT_EQ(request.problem(), "") << blocksPerPixel;
        const QImage picture = toQImage(renderPicture(request, generators));
        EXPECT_FALSE(picture.isNull()) << blocksPerPixel;
        request.m_Threads = 3;
        EXPECT_TRUE(haveSamePixels(picture, toQImage(renderPicture(request, generators)))) << blocksPerPixel;
    }
}

} // namespace
