#pragma once

// The options of biomemap's commands, once read and checked, and the limits they are checked against.

#include "operations/DumpOperation.h"
#include "operations/RenderOperation.h"
#include "operations/TilesOperation.h"
#include "serve/ServeOptions.h"
#include "support/BlockRect.h"

#include <cstdint>
#include <string>

/** The most worker threads a render accepts. */
constexpr int MaxThreads = 1024;

/** The largest tile cache the server accepts, in megabytes (64 GiB). */
constexpr int MaxCacheMegabytes = 1 << 16;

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

/** biomemap tiles WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX [--shard I/N] [--palette NAME]
 * [--threads N] */
struct TilesOptions
{
    std::string m_WorldIni;
    std::string m_OutputDir;
    TilesRequest m_Request;
};
