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
    /** The generators it is drawn with, one thread each. */
    int m_Threads = 1;

    /** Empty when the tile can be drawn; otherwise a short sentence saying why not. */
    std::string problem() const { return tileProblem(m_Tile); }
};

/**
 * The PNG file of a tile without a problem(), drawn on m_Threads generators taken from a_Generators
 * and given back, in the classic palette, then put in the request's by tileInPalette(); empty when
 * memory runs out. Every tile of every front end gets its palette this way, so that a tile the
 * server recolours from its cache of classic tiles is the file `biomemap tiles` writes.
 */
std::string drawTilePng(const TileRequest& a_Request, GeneratorSource& a_Generators);

/** The classic tile file a_ClassicPng in a_Palette, without drawing it again (repaintTilePng());
 * empty when it is not such a file. */
std::string tileInPalette(const std::string& a_ClassicPng, BiomePalette a_Palette);
