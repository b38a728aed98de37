#include "render/TilePicture.h"

#include "render/PngEncoder.h"

#include <cstdint>

namespace
{

/** Each pixel of a_Source as an a_Factor x a_Factor square. */
QImage magnify(const QImage& a_Source, int a_Factor)
{
    QImage result(a_Source.width() * a_Factor, a_Source.height() * a_Factor, QImage::Format_RGB32);
    if (result.isNull())
    {
        return result;
    }
    for (int y = 0; y < result.height(); ++y)
    {
        const auto* source = reinterpret_cast<const std::uint32_t*>(a_Source.constScanLine(y / a_Factor));
        auto* destination = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
        {
            destination[x] = source[x / a_Factor];
        }
    }
    return result;
}

} // namespace

int tileMagnification(int a_Zoom)
{
    return (a_Zoom > 0) ? (1 << a_Zoom) : 1;
}

MapView tileSourceView(const TileAddress& a_Tile)
{
    const int magnification = tileMagnification(a_Tile.m_Zoom);
    const int side = TileSize / magnification;
    const int blocksPerPixel = (a_Tile.m_Zoom < 0) ? (1 << -a_Tile.m_Zoom) : 1;
    // The centre pixel side / 2 shows the centre block, so pixel i shows the tile's block i.
    const auto centre = [&](int a_TileCoord)
    { return static_cast<int>(tileBlock(a_TileCoord, (side / 2) * magnification, a_Tile.m_Zoom)); };
    return MapView{side, side, centre(a_Tile.m_X), centre(a_Tile.m_Y), blocksPerPixel};
}

QImage renderTile(const TileAddress& a_Tile, GeneratorList& a_Generators)
{
    const QImage source = MapRenderer(tileSourceView(a_Tile)).render(a_Generators);
    const int magnification = tileMagnification(a_Tile.m_Zoom);
    if (source.isNull() || (magnification == 1))
    {
        return source;
    }
    return magnify(source, magnification);
}

QByteArray encodeTilePng(const QImage& a_Picture)
{
    // A tile holds a few biome colours.
    return PngEncoder().encodePalette(a_Picture);
}
