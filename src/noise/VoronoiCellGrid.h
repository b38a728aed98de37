#pragma once

#include "noise/ValueNoise.h"

/** Square cells, each with a jittered point and a value; a look-up returns the nearest point's value. */
class cVoronoiCellGrid
{
public:
    /** Cell sizes beyond this bound could overflow the 32-bit squared distances. */
    static constexpr int MaxCellSize = 8191;

    cVoronoiCellGrid(int a_SeedX, int a_SeedZ, int a_SeedValue);

    /** Sets the cell edge, clamped into 1 .. MaxCellSize; call while configuring, before look-ups. */
    void SetCellSize(int a_CellSize);

    /** The cell edge in blocks. */
    int GetCellSize() const { return m_CellSize; }

    /** The value of the nearest cell point; reports the smallest two squared distances. */
    int GetValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2);

    /** As above, without the distances. */
    int GetValueAt(int a_X, int a_Z);

    /** The jittered point of cell (a_CellX, a_CellZ), in block coordinates. */
    void GetCellPoint(int a_CellX, int a_CellZ, int& a_X, int& a_Z) const;

    /** The value of cell (a_CellX, a_CellZ), 0 .. 2147483647. */
    int GetCellValue(int a_CellX, int a_CellZ) const { return m_CellValueNoise.HashInt2D(a_CellX, a_CellZ); }

private:
    /** Makes the 5 x 5 cells around the given cell the held neighbourhood. */
    void UpdateCell(int a_CellX, int a_CellZ);

    cValueNoise m_JitterNoiseX;
    cValueNoise m_JitterNoiseZ;
    cValueNoise m_CellValueNoise;
    int m_CellSize = 128;
    int m_CurrentCellX = 9999999;
    int m_CurrentCellZ = 9999999;

    // The sentinel cell above is a real cell for small cell sizes, so whether a neighbourhood
    // is held at all is tracked separately.
    bool m_HoldsNeighbourhood = false;

    // Point of cell (m_CurrentCellX - 2 + i, m_CurrentCellZ - 2 + j) at [i][j].
    int m_SeedX[5][5] = {};
    int m_SeedZ[5][5] = {};
};
