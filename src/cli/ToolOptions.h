#pragma once

// What a command line asks biomemap to do, after parsing and checking.

#include "render/MapView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

/** The most worker threads a render accepts. */
constexpr int MaxThreads = 1024;

/** The most chunks one dump may cover. */
constexpr std::int64_t MaxDumpChunks = std::int64_t{1} << 20;

/** Dumped chunk coordinates stay within these bounds, so that every block coordinate fits an int. */
constexpr int MinDumpChunk = -(1 << 27);
constexpr int MaxDumpChunk = (1 << 27) - 1;

/** The largest tile cache the server accepts, in megabytes (64 GiB). */
constexpr int MaxCacheMegabytes = 1 << 16;

/** The most tiles, over all zoom levels, that one run of the tiles command writes (its share with --shard).
 */
constexpr std::int64_t MaxTilesPerRun = std::int64_t{1} << 20;

/** The commands of the tool. */
enum class ToolCommand
{
    Render,
    Dump,
    Biomes,
    Serve,
    Tiles,
};

/** The text formats of the dump command. */
enum class DumpFormat
{
    Text,
    Csv,
    Json,
};

/** A rectangle of chunks, both corners included. */
struct ChunkRange
{
    int m_FirstX = 0;
    int m_FirstZ = 0;
    int m_LastX = 0;
    int m_LastZ = 0;

    /** The number of chunks in the rectangle (which may exceed the int range). */
    std::int64_t chunkCount() const
    {
        return (std::int64_t{m_LastX} - m_FirstX + 1) * (std::int64_t{m_LastZ} - m_FirstZ + 1);
    }
};

/** biomemap render WORLD_INI -o OUT.png [...] */
struct RenderOptions
{
    std::string m_WorldIni;
    std::string m_Output;
    MapView m_View;
    int m_Threads = 1;
};

/** biomemap dump WORLD_INI --chunks X0,Z0:X1,Z1 [...]; an empty output means standard output. */
struct DumpOptions
{
    std::string m_WorldIni;
    ChunkRange m_Chunks;
    DumpFormat m_Format = DumpFormat::Text;
    std::string m_Output;
};

/** biomemap serve WORLD_INI [--port N] [--bind ADDR] [--threads N] [--cache-mb N] */
struct ServeOptions
{
    std::string m_WorldIni;
    std::string m_BindAddress = "127.0.0.1";
    int m_Port = 8080; ///< 0 picks a free port
    int m_Threads = 1;
    int m_CacheMegabytes = 256;
};

/** biomemap tiles WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX [--shard I/N] [--threads N] */
struct TilesOptions
{
    std::string m_WorldIni;
    std::string m_OutputDir;
    /** The blocks to cover, both corners included. */
    int m_FirstX = 0;
    int m_FirstZ = 0;
    int m_LastX = 0;
    int m_LastZ = 0;
    int m_MinZoom = 0;
    int m_MaxZoom = 0;
    int m_ShardIndex = 0; ///< 0 .. m_ShardCount - 1
    int m_ShardCount = 1;
    int m_Threads = 1;
};

/** biomemap biomes */
struct BiomesOptions
{
};

/** --help for the tool (no command) or for one command. */
struct HelpRequest
{
    std::optional<ToolCommand> m_Command;
};

/** --version */
struct VersionRequest
{
};

/** A command line that cannot be carried out, and the command whose help explains the right form. */
struct UsageError
{
    std::string m_Message;
    std::optional<ToolCommand> m_Command;
};

/** The outcome of parsing one command line. */
using CommandLine = std::variant<UsageError, HelpRequest, VersionRequest, RenderOptions, DumpOptions,
                                 BiomesOptions, ServeOptions, TilesOptions>;
