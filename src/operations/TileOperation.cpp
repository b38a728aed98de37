/*
 * Draws one tile in the classic palette on borrowed generators, then recolours the finished PNG.
 */
#include "operations/TileOperation.h"

#include <algorithm>

std::string drawTilePng(const TileRequest& a_Request, GeneratorSource& a_Generators)
{
    GeneratorList generators = a_Generators.take(static_cast<std::size_t>(std::max(1, a_Request.m_Threads)));
    const Picture picture = renderTile(a_Request.m_Tile, generators);
    a_Generators.giveBack(std::move(generators));
    // A null picture must not reach the encoder; callers recognise the failure by the empty
    // string.
    return picture.isNull() ? std::string() : tileInPalette(encodeTilePng(picture), a_Request.m_Palette);
}

std::string tileInPalette(const std::string& a_ClassicPng, BiomePalette a_Palette)
{
    return (a_Palette == BiomePalette::Classic) ? a_ClassicPng : repaintTilePng(a_ClassicPng, a_Palette);
}
