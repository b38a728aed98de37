#pragma once

// Where the chunks of a biome picture land: the view and the command-line renderer share this
// arithmetic so that both put every chunk on exactly the same pixels. Qt-free and header-only.

#include "support/WrappingMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The chunk layout of a W x H image showing block (m_X, m_Z) at its centre, m_Zoom pixels per block. */
struct ChunkPlacement
{
    /** The part of one chunk's square that lies inside the image. */
    struct Clip
    {
        int m_SourceX0; ///< first pixel column of the square that is visible
        int m_SourceX1; ///< one past the last visible column
        int m_SourceZ0; ///< first visible pixel row of the square
        int m_SourceZ1; ///< one past the last visible row
        int m_DestX;    ///< image column that receives column m_SourceX0
        int m_DestZ;    ///< image row that receives row m_SourceZ0

        /** True when no pixel of the square is inside the image. */
        bool isEmpty() const { return (m_SourceX1 <= m_SourceX0) || (m_SourceZ1 <= m_SourceZ0); }
    };

    /** Largest zoom accepted; larger values are clamped so that chunk sizes stay far from int overflow. */
    static constexpr int MaxZoom = 65536;

    /** Builds the layout; negative sizes count as 0 and the zoom is clamped to 1 .. MaxZoom. */
    ChunkPlacement(int a_Width, int a_Height, double a_X, double a_Z, int a_Zoom)
        : m_Width(std::max(a_Width, 0)), m_Height(std::max(a_Height, 0)), m_X(a_X), m_Z(a_Z),
          m_Zoom(std::clamp(a_Zoom, 1, MaxZoom))
    {
    }

    /** The side of one chunk's square in pixels. */
    int chunkSize() const { return 16 * m_Zoom; }

    /** The chunk that contains the centre block column along X. */
    int centreChunkX() const { return centreChunk(m_X); }

    /** The chunk that contains the centre block column along Z. */
    int centreChunkZ() const { return centreChunk(m_Z); }

    /** The pixel column of the left edge of the centre chunk. */
    int originX() const { return origin(m_Width, m_X, centreChunkX()); }

    /** The pixel row of the top edge of the centre chunk. */
    int originZ() const { return origin(m_Height, m_Z, centreChunkZ()); }

    /** The left-most chunk column that a full redraw visits. */
    int firstChunkX() const { return WrapSub(WrapSub(centreChunkX(), originX() / chunkSize()), 1); }

    /** The top-most chunk row that a full redraw visits. */
    int firstChunkZ() const { return WrapSub(WrapSub(centreChunkZ(), originZ() / chunkSize()), 1); }

    /** How many chunk columns a full redraw visits; always reaches past both side edges. */
    int chunkCountX() const { return m_Width / chunkSize() + 3; }

    /** How many chunk rows a full redraw visits; always reaches past the top and bottom edges. */
    int chunkCountZ() const { return m_Height / chunkSize() + 3; }

    /** The pixel column of the left edge of chunk column a_ChunkX (may lie outside the image). */
    int chunkLeft(int a_ChunkX) const { return chunkEdge(originX(), a_ChunkX, centreChunkX()); }

    /** The pixel row of the top edge of chunk row a_ChunkZ (may lie outside the image). */
    int chunkTop(int a_ChunkZ) const { return chunkEdge(originZ(), a_ChunkZ, centreChunkZ()); }

    /** The visible part of a chunk's square and where it goes in the image. */
    Clip clip(int a_ChunkX, int a_ChunkZ) const
    {
        // 64-bit, because a far-away chunk's edge may be near the int limits.
        const std::int64_t left = chunkLeft(a_ChunkX);
        const std::int64_t top = chunkTop(a_ChunkZ);
        const std::int64_t size = chunkSize();
        Clip result;
        result.m_SourceX0 = static_cast<int>(std::clamp<std::int64_t>(-left, 0, size));
        result.m_SourceX1 = static_cast<int>(std::clamp<std::int64_t>(m_Width - left, 0, size));
        result.m_SourceZ0 = static_cast<int>(std::clamp<std::int64_t>(-top, 0, size));
        result.m_SourceZ1 = static_cast<int>(std::clamp<std::int64_t>(m_Height - top, 0, size));
        result.m_DestX = static_cast<int>(std::clamp<std::int64_t>(left, 0, m_Width));
        result.m_DestZ = static_cast<int>(std::clamp<std::int64_t>(top, 0, m_Height));
        return result;
    }

    /** Calls a_Visit(chunkX, chunkZ) for every chunk of a full redraw: rows from the top, each left to right.
     */
    template <typename Visitor>
    void forEachChunk(Visitor&& a_Visit) const
    {
        const int firstX = firstChunkX();
        const int firstZ = firstChunkZ();
        const int countX = chunkCountX();
        const int countZ = chunkCountZ();
        for (int row = 0; row < countZ; ++row)
        {
            for (int column = 0; column < countX; ++column)
            {
                a_Visit(WrapAdd(firstX, column), WrapAdd(firstZ, row));
            }
        }
    }

    int m_Width;  ///< image width in pixels
    int m_Height; ///< image height in pixels
    double m_X;   ///< block X coordinate shown at the image centre
    double m_Z;   ///< block Z coordinate shown at the image centre
    int m_Zoom;   ///< pixels per block along each axis

private:
    static int centreChunk(double a_Block) { return TruncToInt(std::floor(a_Block * 0.0625)); }

    int origin(int a_Size, double a_Block, int a_CentreChunk) const
    {
        return TruncToInt((a_Size / 2) - m_Zoom * (a_Block - 16.0 * a_CentreChunk));
    }

    int chunkEdge(int a_Origin, int a_Chunk, int a_CentreChunk) const
    {
        return TruncToInt(a_Origin + (static_cast<double>(a_Chunk) - a_CentreChunk) * chunkSize());
    }
};
