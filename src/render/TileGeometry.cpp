/*
 * Converts between tile pixels, tiles and blocks in integer arithmetic that rounds down, so tiles
 * left of or above the origin follow the same rule as the others. tileProblem() tests a tile's
 * extent through tileBlock(). The pyramid's constructor stores one rectangle of tiles per zoom
 * level, and tile() walks those rectangles to turn a running number back into an address.
 */
#include "render/TileGeometry.h"

#include "support/FloorDivision.h"

#include <cstring>
#include <limits>

std::int64_t tileBlock(int a_Tile, int a_Pixel, int a_Zoom)
{
    const std::int64_t pixel = std::int64_t{TileSize} * a_Tile + a_Pixel;
    // Floor division keeps negative pixels in the right block: pixel -1 at zoom 3 shows block -1,
    // where plain division would give 0.
    return (a_Zoom <= 0) ? pixel * (std::int64_t{1} << -a_Zoom) : floorDivPow2(pixel, a_Zoom);
}

std::string tileProblem(const TileAddress& a_Tile)
{
    // Tested first because tileBlock() shifts by the zoom.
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

TilePyramid::TilePyramid(const BlockRect& a_Area, int a_MinZoom, int a_MaxZoom)
{
    for (int zoom = a_MinZoom; zoom <= a_MaxZoom; ++zoom)
    {
        // A tile spans TileSize * 2^-zoom blocks, a power of two from 2^5 to 2^16.
        const int shift = 8 - zoom;
        const auto tileOf = [shift](int a_Block) { return floorDivPow2(a_Block, shift); };
        const std::int64_t firstX = tileOf(a_Area.m_FirstX);
        const std::int64_t firstY = tileOf(a_Area.m_FirstZ);
        // Both edges are inclusive, hence the + 1: blocks -1 to 256 at zoom 0 touch tiles -1 to 1,
        // a width of 3.
        m_Levels.push_back(TileLevel{zoom, static_cast<int>(firstX), static_cast<int>(firstY),
                                     tileOf(a_Area.m_LastX) - firstX + 1,
                                     tileOf(a_Area.m_LastZ) - firstY + 1});
        m_TileCount += m_Levels.back().tileCount();
    }
}

std::pair<TileAddress, std::size_t> TilePyramid::tile(std::int64_t a_Number) const
{
    std::size_t level = 0;
    // Needs a number below m_TileCount. With levels of 1 and 6 tiles, number 5 becomes 4 in the
    // second; at width 3 that is column 1, row 1.
    while (a_Number >= m_Levels[level].tileCount())
    {
        a_Number -= m_Levels[level].tileCount();
        ++level;
    }
    const TileLevel& tiles = m_Levels[level];
    const TileAddress address{tiles.m_Zoom, static_cast<int>(tiles.m_FirstX + a_Number % tiles.m_Width),
                              static_cast<int>(tiles.m_FirstY + a_Number / tiles.m_Width)};
    return {address, level};
}
