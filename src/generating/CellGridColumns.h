#pragma once

// Cell look-ups for single columns far apart. A cVoronoiCellGrid rebuilds its 5 x 5 neighbourhood
// of cell points whenever a look-up falls into another cell, which for columns many blocks apart
// is every look-up; neighbouring look-ups still share most of their cells. This grid keeps single
// cell points in a cache and gives exactly what cVoronoiCellGrid::GetValueAt gives.

#include "generating/PositionCache.h"
#include "noise/NearestPointSearch.h"
#include "noise/VoronoiCellGrid.h"
#include "support/WrappingMath.h"

#include <cstdint>

class cColumnCellGrid
{
public:
    /** Looks up a_Grid's cells, which must stay alive and unchanged meanwhile. */
    explicit cColumnCellGrid(const cVoronoiCellGrid& a_Grid)
        : m_Grid(a_Grid), m_CellSize(a_Grid.GetCellSize())
    {
    }

    /** As cVoronoiCellGrid::GetValueAt: the nearest cell's value and the two smallest squared distances. */
    int GetValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2)
    {
        const int cellX = a_X / m_CellSize;
        const int cellZ = a_Z / m_CellSize;
        HoldNeighbourhood(cellX, cellZ);

        // Exact distances from the grid's search start, as the grid measures them.
        const std::uint64_t start = std::uint64_t{16} * static_cast<std::uint64_t>(m_CellSize) *
                                    static_cast<std::uint64_t>(m_CellSize);
        const sTwoNearest found = FindTwoNearest(m_PointX, m_PointZ, a_X, a_Z, start);
        a_MinDist1 = static_cast<int>(found.m_Nearest);
        a_MinDist2 = static_cast<int>(found.m_Second);
        if (found.m_Point < 0)
        {
            return 0;
        }
        return m_Grid.GetCellValue(WrapAdd(cellX, found.m_Point / Size - Radius),
                                   WrapAdd(cellZ, found.m_Point % Size - Radius));
    }

    /** As above, without the distances. */
    int GetValueAt(int a_X, int a_Z)
    {
        int minDist1 = 0;
        int minDist2 = 0;
        return GetValueAt(a_X, a_Z, minDist1, minDist2);
    }

private:
    static constexpr int Size = 5;
    static constexpr int Radius = 2;
    struct sPoint
    {
        int m_X;
        int m_Z;
    };

    void HoldNeighbourhood(int a_CellX, int a_CellZ)
    {
        if (m_Holds && (a_CellX == m_CellX) && (a_CellZ == m_CellZ))
        {
            return;
        }
        // Along a row of columns the neighbourhood moves on by a few cells: the columns of points it
        // keeps move down, only the new ones are fetched.
        const int shift = WrapSub(a_CellX, m_CellX);
        int firstNew = 0;
        if (m_Holds && (a_CellZ == m_CellZ) && (shift > 0) && (shift < Size))
        {
            firstNew = Size - shift;
            for (int i = 0; i < firstNew; i++)
            {
                for (int j = 0; j < Size; j++)
                {
                    m_PointX[i][j] = m_PointX[i + shift][j];
                    m_PointZ[i][j] = m_PointZ[i + shift][j];
                }
            }
        }
        for (int i = firstNew; i < Size; i++)
        {
            for (int j = 0; j < Size; j++)
            {
                const sPoint& point = Point(WrapAdd(a_CellX, i - Radius), WrapAdd(a_CellZ, j - Radius));
                m_PointX[i][j] = point.m_X;
                m_PointZ[i][j] = point.m_Z;
            }
        }
        m_Holds = true;
        m_CellX = a_CellX;
        m_CellZ = a_CellZ;
    }

    const sPoint& Point(int a_CellX, int a_CellZ)
    {
        return m_Points.Get(a_CellX, a_CellZ,
                            [this](int a_X, int a_Z, sPoint& a_Point)
                            { m_Grid.GetCellPoint(a_X, a_Z, a_Point.m_X, a_Point.m_Z); });
    }

    const cVoronoiCellGrid& m_Grid;
    const int m_CellSize;
    bool m_Holds = false;
    int m_CellX = 0;
    int m_CellZ = 0;
    int m_PointX[Size][Size] = {};
    int m_PointZ[Size][Size] = {};
    cPositionCache<sPoint, 11> m_Points;
};
