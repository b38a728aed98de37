// The tile pyramid loop: every tile of a share reaches the writer once, drawn alike on any number
// of threads, and the first failure stops the run.

#include "operations/TilesOperation.h"
#include "operations/TileOperation.h"
#include "support/ToolTesting.h"

#include <map>
#include <mutex>
#include <tuple>

namespace
{

/** Keeps every tile it is given; refuses the tile it is told to, if any. */
class RecordingWriter : public TileWriter
{
public:
    using Key = std::tuple<int, int, int>;

    // Locks because a run with several threads may call this from any of them at once. The tile is
    // recorded before the refusal is checked, so a refused tile still appears in m_Tiles and
    // m_Writes.
    std::optional<TileWriteFailure> write(const TileAddress& a_Tile, const std::string& a_Png) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const Key key{a_Tile.m_Zoom, a_Tile.m_X, a_Tile.m_Y};
        ++m_Writes[key];
        // A second write of a tile would silently replace the first picture here, which is why
        // writes are also counted in a map of their own.
        m_Tiles[key] = a_Png;
        if (m_Refuse && (*m_Refuse == key))
        {
            return TileWriteFailure{"refused " + tileName(a_Tile), true};
        }
        return std::nullopt;
    }

    // Takes no lock: it reads only its argument, and write() calls it while already holding
    // m_Lock, a mutex that cannot be locked twice by one thread.
    std::string tileName(const TileAddress& a_Tile) const override
    {
        return std::to_string(a_Tile.m_Zoom) + "/" + std::to_string(a_Tile.m_X) + "/" +
               std::to_string(a_Tile.m_Y);
    }

    std::mutex m_Lock;
    std::map<Key, std::string> m_Tiles;
    std::map<Key, int> m_Writes;
    std::optional<Key> m_Refuse;
};

// A small area that crosses zero on both axes. At zoom 0 a tile spans 256 blocks, so -300 to 40
// touches tiles -2 to 0 and -20 to 270 touches tiles -1 to 1: nine tiles at that level alone.
TilesRequest smallPyramid()
{
    TilesRequest request;
    request.m_Area = BlockRect{-300, -20, 40, 270};
    request.m_MinZoom = -2;
    request.m_MaxZoom = 1;
    return request;
}

TEST(TilesOperationTest, WritesEveryTileOnceAlikeOnEveryThreadCount)
{
    World world(*loadExample("twolevel"));
    WorldGenerators generators(world);
    TilesRequest request = smallPyramid();
    const TilesOperation single(request);
    ASSERT_EQ(single.sizeProblem(), "");
    RecordingWriter one;
    // run() returns an empty optional on success, so a true value here is a failure.
    ASSERT_FALSE(single.run(generators, one));
    // Together with the write counts below, this shows that no tile is missing and none is written
    // twice.
    EXPECT_EQ(static_cast<std::int64_t>(one.m_Tiles.size()), single.pyramid().tileCount());
    for (const auto& [key, writes] : one.m_Writes)
    {
        EXPECT_EQ(writes, 1) << std::get<0>(key) << "/" << std::get<1>(key) << "/" << std::get<2>(key);
    }
    // More threads than tiles at the coarsest level, and the drawing of one tile on its own.
    request.m_Threads = 40;
    RecordingWriter many;
    ASSERT_FALSE(TilesOperation(request).run(generators, many));
    EXPECT_EQ(many.m_Tiles, one.m_Tiles);
    // Index 3 is valid because zoom 0 alone gives nine tiles.
    const auto& [tile, level] = single.share().tile(3);
    (void)level;
    EXPECT_EQ(one.m_Tiles.at({tile.m_Zoom, tile.m_X, tile.m_Y}), drawTilePng(TileRequest{tile}, generators));
}

// The shares must neither overlap nor leave a gap, and the size limit applies to one share, not to
// the whole pyramid.
TEST(TilesOperationTest, SharesSplitThePyramidAndTheSizeLimitNamesTheShare)
{
    World world(*loadExample("twolevel"));
    WorldGenerators generators(world);
    TilesRequest request = smallPyramid();
    RecordingWriter whole;
    ASSERT_FALSE(TilesOperation(request).run(generators, whole));
    std::map<RecordingWriter::Key, std::string> united;
    request.m_ShardCount = 3;
    for (request.m_ShardIndex = 0; request.m_ShardIndex < 3; ++request.m_ShardIndex)
    {
        RecordingWriter share;
        ASSERT_FALSE(TilesOperation(request).run(generators, share));
        for (const auto& [key, png] : share.m_Tiles)
        {
            // emplace() reports false for a key already present. Without this check an overlap
            // would go unseen, since the united map would look the same.
            EXPECT_TRUE(united.emplace(key, png).second) << "a tile in two shares";
        }
    }
    // Catches a tile that no share wrote, or one drawn differently when the work is split.
    EXPECT_EQ(united, whole.m_Tiles);

    // Both ends of the area are inclusive: 262144 blocks make 1024 tiles a side, and 1024 * 1024
    // is 1048576, exactly the limit.
    request.m_Area = BlockRect{0, 0, 262143, 262143};
    request.m_MinZoom = request.m_MaxZoom = 0;
    // The loop above ends with the index at 3, so it has to be set back before the share count
    // drops to 1.
    request.m_ShardIndex = 0;
    request.m_ShardCount = 1;
    EXPECT_EQ(TilesOperation(request).sizeProblem(), "");
    // One more block opens a new row of tiles: 1024 * 1025 is 1049600, just over the limit.
    request.m_Area.m_LastZ = 262144;
    EXPECT_EQ(
        TilesOperation(request).sizeProblem(),
        "the area 0,0:262143,262144 at zooms 0..0 has 1049600 tiles; one run writes at most 1048576: choose "
        "a smaller area or fewer zoom levels, or split the work with --shard");
    // Half of 1049600 is 524800 tiles, so the same area fits once it is split in two.
    request.m_ShardCount = 2;
    EXPECT_EQ(TilesOperation(request).sizeProblem(), "");
    // 524289 blocks need 2049 rows, giving 2098176 tiles. Half of that, 1049088, is still too
    // many, and the message now gives both numbers.
    request.m_Area.m_LastZ = 524288;
    EXPECT_EQ(
        TilesOperation(request).sizeProblem(),
        "the area 0,0:262143,524288 at zooms 0..0 has 2098176 tiles, 1049088 of them in this share; one run "
        "writes at most 1048576: choose a smaller area or fewer zoom levels, or split the work with --shard");
}

// Reaches the natural picture in three ways: drawing on request, rendering and encoding by hand,
// and converting the finished classic file. All must agree byte for byte.
TEST(TileOperationTest, ATileInAPaletteIsTheTileDrawnInIt)
{
    for (const char* name : {"twolevel", "multistepmap"})
    {
        World world(*loadExample(name));
        WorldGenerators built(world);
        HeldGenerators generators(built, built.take(1));
        for (const TileAddress& tile :
             {TileAddress{-8, -1, 0}, TileAddress{-2, 0, -1}, TileAddress{0, 3, 2}, TileAddress{2, -5, 7}})
        {
            const std::string classic = drawTilePng(TileRequest{tile}, generators);
            const std::string natural = drawTilePng(TileRequest{tile, BiomePalette::Natural}, generators);
            GeneratorList list = generators.take(1);
            EXPECT_EQ(natural, encodeTilePng(renderTile(tile, list, BiomePalette::Natural))) << name;
            EXPECT_EQ(classic, encodeTilePng(renderTile(tile, list))) << name;
            // Returned before the next tile takes a list again; the moved-from list is not used
            // afterwards.
            generators.giveBack(std::move(list));
            EXPECT_EQ(tileInPalette(classic, BiomePalette::Natural), natural) << name;
            EXPECT_EQ(tileInPalette(classic, BiomePalette::Classic), classic) << name;
        }
    }
    // Input that is not a tile gives an empty string, which callers can tell from a picture.
    EXPECT_TRUE(tileInPalette("not a tile", BiomePalette::Natural).empty());
}

TEST(TilesOperationTest, TheFirstFailureStopsTheRun)
{
    World world(*loadExample("twolevel"));
    WorldGenerators generators(world);
    TilesRequest request = smallPyramid();
    const TilesOperation tiles(request);
    RecordingWriter writer;
    // The share's first tile is the one refused, so the refusal does not depend on how many tiles
    // the pyramid has.
    const TileAddress refused = tiles.share().tile(0).first;
    writer.m_Refuse = RecordingWriter::Key{refused.m_Zoom, refused.m_X, refused.m_Y};
    const std::optional<TileWriteFailure> failure = tiles.run(generators, writer);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->m_Message, "refused " + writer.tileName(refused));
    // The flag set by the writer must come through run() unchanged, along with the message.
    EXPECT_TRUE(failure->m_Refused);
    // The refused tile is itself recorded, so a smaller count means that at least one other tile
    // never reached the writer.
    EXPECT_LT(static_cast<std::int64_t>(writer.m_Tiles.size()), tiles.pyramid().tileCount());
}

TEST(TilesOperationTest, AStoppedRunSaysSoAndWritesNoNewTile)
{
    World world(*loadExample("twolevel"));
    WorldGenerators generators(world);
    const TilesOperation tiles(smallPyramid());
    RecordingWriter writer;
    StopSource stop;
    // Requested before run() starts, so the outcome does not depend on timing and the writer must
    // stay empty.
    stop.requestStop();
    const std::optional<TileWriteFailure> failure = tiles.run(generators, writer, {StopToken(stop)});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->m_Message, "stopped before every tile was written");
    // A stop is reported as a failure too, but this flag sets it apart from a tile the writer
    // refused.
    EXPECT_FALSE(failure->m_Refused);
    EXPECT_TRUE(writer.m_Tiles.empty());
}

} // namespace
