#pragma once

// How the tiles of the web map are addressed: 256 x 256 pictures on a pyramid of zoom levels,
// addressed as /tiles/GEN/Z/X/Y.png. At zoom Z, pixel (px, py) of tile (X, Y) shows block column
// (floor((256 X + px) * 2^-Z), floor((256 Y + py) * 2^-Z)).

#include "support/BlockRect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

/** The tiles of one zoom level that cover blocks of an area: a rectangle of columns and rows. */
struct TileLevel
{
    int m_Zoom;
    int m_FirstX;
    int m_FirstY;
    std::int64_t m_Width;
    std::int64_t m_Height;

    std::int64_t tileCount() const { return m_Width * m_Height; }
};

/**
 * Every tile, at every zoom level from a_MinZoom to a_MaxZoom, whose blocks meet an area. The
 * tiles are numbered level by level from the coarsest, each level row by row and each row from the
 * left; the numbers depend on nothing but the area and the zooms, so every shard numbers them alike.
 */
class TilePyramid
{
public:
    TilePyramid(const BlockRect& a_Area, int a_MinZoom, int a_MaxZoom);

    std::int64_t tileCount() const { return m_TileCount; }

    /** The tile of a number in 0 .. tileCount() - 1, and the index of its level. */
    std::pair<TileAddress, std::size_t> tile(std::int64_t a_Number) const;

    const std::vector<TileLevel>& levels() const { return m_Levels; }

private:
    std::vector<TileLevel> m_Levels;
    std::int64_t m_TileCount = 0;
};

/**
 * The tiles of one shard of I of N: numbers I, I + N, ... of the pyramid. Neighbouring tiles go to
 * different shards, which spreads the costly coarse tiles evenly.
 */
class TileShare
{
public:
    TileShare(const TilePyramid& a_Pyramid, int a_Index, int a_Count)
        : m_Pyramid(a_Pyramid), m_Index(a_Index), m_Count(a_Count)
    {
    }

    std::int64_t tileCount() const
    {
        return (m_Pyramid.tileCount() > m_Index) ? (m_Pyramid.tileCount() - 1 - m_Index) / m_Count + 1 : 0;
    }

    /** The a_Unit-th tile of the share and the index of its level. */
    std::pair<TileAddress, std::size_t> tile(std::int64_t a_Unit) const
    {
        return m_Pyramid.tile(m_Index + a_Unit * m_Count);
    }

private:
    const TilePyramid& m_Pyramid;
    std::int64_t m_Index;
    std::int64_t m_Count;
};
