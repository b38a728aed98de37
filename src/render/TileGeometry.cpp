#include "render/TileGeometry.h"

#include "support/FloorDivision.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>
#include <limits>

namespace
{

bool fitsInt(std::int64_t a_Value)
{
    return (a_Value >= std::numeric_limits<int>::min()) && (a_Value <= std::numeric_limits<int>::max());
}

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

/** Qt's PNG quality (0 to 100, higher is faster and larger); 50 is about zlib level 4. */
constexpr int TilePngQuality = 50;

/**
 * The RGB32 picture as an 8-bit palette picture with the same colours, or a null image when it
 * holds more than 256 colours. Neighbouring pixels mostly share a biome, so the last colour is
 * looked at before the palette.
 */
QImage toPalette(const QImage& a_Picture)
{
    QImage result(a_Picture.size(), QImage::Format_Indexed8);
    if (result.isNull() || (a_Picture.format() != QImage::Format_RGB32))
    {
        return QImage();
    }
    QVector<QRgb> colours;
    std::uint32_t lastColour = 0;
    int lastIndex = -1;
    for (int y = 0; y < a_Picture.height(); ++y)
    {
        const auto* source = reinterpret_cast<const std::uint32_t*>(a_Picture.constScanLine(y));
        uchar* destination = result.scanLine(y);
        for (int x = 0; x < a_Picture.width(); ++x)
        {
            // RGB32 ignores the alpha byte; the palette holds the colours opaque.
            const std::uint32_t colour = source[x] | 0xFF000000u;
            if ((lastIndex < 0) || (colour != lastColour))
            {
                lastIndex = static_cast<int>(colours.indexOf(colour));
                if (lastIndex < 0)
                {
                    if (colours.size() == 256)
                    {
                        return QImage();
                    }
                    lastIndex = static_cast<int>(colours.size());
                    colours.push_back(colour);
                }
                lastColour = colour;
            }
            destination[x] = static_cast<uchar>(lastIndex);
        }
    }
    result.setColorTable(colours);
    return result;
}

} // namespace

std::int64_t tileBlock(int a_Tile, int a_Pixel, int a_Zoom)
{
    const std::int64_t pixel = std::int64_t{TileSize} * a_Tile + a_Pixel;
    return (a_Zoom <= 0) ? pixel * (std::int64_t{1} << -a_Zoom) : floorDivPow2(pixel, a_Zoom);
}

std::string tileProblem(const TileAddress& a_Tile)
{
    if ((a_Tile.m_Zoom < MinTileZoom) || (a_Tile.m_Zoom > MaxTileZoom))
    {
        return "zoom " + std::to_string(a_Tile.m_Zoom) + " is outside " + std::to_string(MinTileZoom) + ".." +
               std::to_string(MaxTileZoom);
    }
    // Blocks grow with the pixel, so the first and last pixel bound the tile.
    for (const int tile : {a_Tile.m_X, a_Tile.m_Y})
    {
        if (!fitsInt(tileBlock(tile, 0, a_Tile.m_Zoom)) ||
            !fitsInt(tileBlock(tile, TileSize - 1, a_Tile.m_Zoom)))
        {
            return "tile " + std::to_string(a_Tile.m_X) + "," + std::to_string(a_Tile.m_Y) + " at zoom " +
                   std::to_string(a_Tile.m_Zoom) + " lies outside the world's block range";
        }
    }
    return {};
}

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
    // A tile holds a few biome colours: as a palette image it is a quarter of the data to
    // compress, and a lighter compression level costs a few hundred bytes but halves the time.
    const QImage palette = toPalette(a_Picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(TilePngQuality);
    if (!writer.write(palette.isNull() ? a_Picture : palette))
    {
        return {};
    }
    return bytes;
}
