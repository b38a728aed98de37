#pragma once

// The tiles of the web map: 256 x 256 pictures on a pyramid of zoom levels, addressed as
// /tiles/GEN/Z/X/Y.png. At zoom Z, pixel (px, py) of tile (X, Y) shows block column
// (floor((256 X + px) * 2^-Z), floor((256 Y + py) * 2^-Z)).

#include "render/MapRenderer.h"
#include "render/MapView.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

/** The width and height of a tile in pixels. */
constexpr int TileSize = 256;

/** The coarsest zoom: 256 blocks per pixel. */
constexpr int MinTileZoom = -8;

/** The finest zoom: every block a square of 8 x 8 pixels. */
constexpr int MaxTileZoom = 3;

/** One tile of the pyramid. */
struct TileAddress
{
    int m_Zoom = 0;
    int m_X = 0;
    int m_Y = 0;

    bool operator==(const TileAddress& a_Other) const
    {
        return (m_Zoom == a_Other.m_Zoom) && (m_X == a_Other.m_X) && (m_Y == a_Other.m_Y);
    }
};

/** The block coordinate that pixel a_Pixel (0..255) of tile column or row a_Tile shows at a_Zoom. */
std::int64_t tileBlock(int a_Tile, int a_Pixel, int a_Zoom);

/** Empty when the tile can be drawn; otherwise a short sentence saying why not. */
std::string tileProblem(const TileAddress& a_Tile);

/**
 * The picture MapRenderer draws for a tile whose problem() is empty: for zoom <= 0 the tile itself,
 * which is the `biomemap render` picture of the same blocks at the same scale; for zoom > 0 its
 * blocks at one pixel each, which tileMagnification() then enlarges.
 */
MapView tileSourceView(const TileAddress& a_Tile);

/** The side in pixels of the square that one block covers at a_Zoom: 1 for zoom <= 0. */
int tileMagnification(int a_Zoom);

/** The tile's picture in QImage::Format_RGB32, drawn with the first generator; null when out of memory. */
QImage renderTile(const TileAddress& a_Tile, GeneratorList& a_Generators);

/** The tile picture as a PNG file's bytes. */
QByteArray encodeTilePng(const QImage& a_Picture);
