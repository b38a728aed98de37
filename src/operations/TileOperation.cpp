#include "operations/TileOperation.h"

QByteArray drawTilePng(const TileRequest& a_Request, GeneratorList& a_Generators)
{
    const QImage picture = renderTile(a_Request.m_Tile, a_Generators, a_Request.m_Palette);
    return picture.isNull() ? QByteArray() : encodeTilePng(picture);
}
