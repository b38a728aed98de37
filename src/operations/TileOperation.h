#pragma once

// Drawing one tile of the web map: the server's /tiles/ and `biomemap tiles`.

#include "operations/GeneratorSource.h"
#include "render/TilePicture.h"

#include <QByteArray>

#include <string>

/** One tile of the pyramid. */
struct TileRequest
{
    TileAddress m_Tile;
    BiomePalette m_Palette = BiomePalette::Classic;
    /** The generators it is drawn with, one thread each. */
    int m_Threads = 1;

    /** Empty when the tile can be drawn; otherwise a short sentence saying why not. */
    std::string problem() const { return tileProblem(m_Tile); }
};

/** The PNG file of a tile without a problem(), drawn on m_Threads generators taken from a_Generators
 * and given back; empty when memory runs out. */
QByteArray drawTilePng(const TileRequest& a_Request, GeneratorSource& a_Generators);
