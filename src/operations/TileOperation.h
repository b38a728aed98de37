#pragma once

// Drawing one tile of the web map: the server's /tiles/ and `biomemap tiles`.

#include "operations/GeneratorSource.h"
#include "render/TilePicture.h"

#include <string>

/** One tile of the pyramid. */
struct TileRequest
{
    TileAddress m_Tile;
    BiomePalette m_Palette = BiomePalette::Classic;

    /** Empty when the tile can be drawn; otherwise a short sentence saying why not. */
    std::string problem() const { return tileProblem(m_Tile); }
};

/** The PNG file of a tile without a problem(), drawn on one thread per generator; empty when memory
 * runs out. */
std::string drawTilePng(const TileRequest& a_Request, GeneratorList& a_Generators);
