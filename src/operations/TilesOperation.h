#pragma once

// Writing a tile pyramid of an area: `biomemap tiles`.

#include "operations/GeneratorSource.h"
#include "render/BiomeColours.h"
#include "render/TileGeometry.h"
#include "support/BlockRect.h"
#include "support/JobControl.h"

#include <cstdint>
#include <optional>
#include <string>

/** Every tile of an area at some zoom levels, or one shard of them. */
struct TilesRequest
{
    /** The most tiles, over all zoom levels, that one run writes (its share when sharded). */
    static constexpr std::int64_t MaxTiles = std::int64_t{1} << 20;

    /** The blocks to cover. */
    BlockRect m_Area;
    int m_MinZoom = 0;
    int m_MaxZoom = 0;
    int m_ShardIndex = 0; ///< 0 .. m_ShardCount - 1
    int m_ShardCount = 1;
    BiomePalette m_Palette = BiomePalette::Classic;
    /** The most worker threads that draw; each holds its own generator. */
    int m_Threads = 1;
};

/** Why a run stopped: a sentence, and whether the writer refused a target rather than failed to write it. */
struct TileWriteFailure
{
    std::string m_Message;
    bool m_Refused = false;
};

/** Where the finished tiles go: a folder of files, or one file that holds them all. */
class TileWriter
{
public:
    virtual ~TileWriter() = default;

    /** Stores one tile's PNG file; called from several threads at once, once for each tile. */
    virtual std::optional<TileWriteFailure> write(const TileAddress& a_Tile, const std::string& a_Png) = 0;

    /** The tile as the messages name it, such as its file's path. */
    virtual std::string tileName(const TileAddress& a_Tile) const = 0;
};

/** The tiles of a request, and the loop that draws and writes them. */
class TilesOperation
{
public:
    /** a_Request's area is ordered, its zooms lie within the tile zooms with the minimum first, and
     * 0 <= m_ShardIndex < m_ShardCount, as the command line checks them. */
    explicit TilesOperation(const TilesRequest& a_Request);

    TilesOperation(const TilesOperation&) = delete;
    TilesOperation& operator=(const TilesOperation&) = delete;

    const TilePyramid& pyramid() const { return m_Pyramid; }

    /** The tiles this run writes: the request's shard of the pyramid. */
    const TileShare& share() const { return m_Share; }

    /** Empty when one run may write the share; otherwise why not. */
    std::string sizeProblem() const;

    /**
     * Draws every tile of the share on m_Threads generators taken from a_Generators and hands each
     * to a_Writer. With fewer tiles than threads the generators are dealt out among fewer workers,
     * each drawing its tiles on all it holds. After the first failure no new tile is started, and
     * that failure is returned; so is one that says the run was stopped, once a_Job asks to stop
     * before the last tile. a_Job hears about the finished tiles.
     */
    std::optional<TileWriteFailure> run(GeneratorSource& a_Generators, TileWriter& a_Writer,
                                        const JobControl& a_Job = {}) const;

private:
    TilesRequest m_Request;
    TilePyramid m_Pyramid;
    TileShare m_Share;
};
