#pragma once

// What a command line asks biomemap to do, after parsing and checking.

#include "operations/DumpOperation.h"
#include "operations/RenderOperation.h"
#include "support/BlockRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

/** The most worker threads a render accepts. */
constexpr int MaxThreads = 1024;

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

/** biomemap render WORLD_INI -o OUT.png [...] */
struct RenderOptions
{
    std::string m_WorldIni;
    std::string m_Output;
    RenderRequest m_Request;
};

/** biomemap dump WORLD_INI --chunks X0,Z0:X1,Z1 [...]; an empty output means standard output. */
struct DumpOptions
{
    std::string m_WorldIni;
    DumpRequest m_Request;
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
    /** The blocks to cover. */
    BlockRect m_Area;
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
