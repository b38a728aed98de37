#pragma once

#include "render/BiomeColours.h"

#include <string>
#include <vector>

/** How a map server runs: biomemap serve WORLD_INI [--port N] [--bind ADDR] [--palette NAME] [--threads N]
 * [--cache-mb N] [--allowed-host NAME ...] */
struct ServeOptions
{
    std::string m_WorldIni;
    std::string m_BindAddress = "127.0.0.1";
    int m_Port = 8080; ///< 0 picks a free port
    int m_Threads = 1;
    int m_CacheMegabytes = 256;
    /** Host names served besides the bind address, localhost and the loopback addresses. */
    std::vector<std::string> m_AllowedHosts;
    /** The palette of the tiles and pictures whose address names none. */
    BiomePalette m_Palette = BiomePalette::Classic;
};
