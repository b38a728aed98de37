#include "operations/TileOperation.h"

std::string drawTilePng(const TileRequest& a_Request, GeneratorList& a_Generators)
{
    const Picture picture = renderTile(a_Request.m_Tile, a_Generators, a_Request.m_Palette);
    return picture.isNull() ? std::string() : encodeTilePng(picture);
}
