#pragma once

#include "noise/ValueNoise.h"

/** Square cells, each with a jittered point and a value; a look-up returns the nearest point's value. */
class cVoronoiCellGrid
{
public:
    cVoronoiCellGrid(int a_SeedX, int a_SeedZ, int a_SeedValue);

    /** Sets the cell edge; call only while configuring, before the first look-up. */
    void SetCellSize(int a_CellSize);

    int GetCellSize() const { return m_CellSize; }

    /** The value of the nearest cell point; reports the smallest two squared distances. */
    int GetValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2);

    /** As above, without the distances. */
    int GetValueAt(int a_X, int a_Z);

private:
    void UpdateCell(int a_CellX, int a_CellZ);

    cValueNoise m_JitterNoiseX;
    cValueNoise m_JitterNoiseZ;
    cValueNoise m_CellValueNoise;
    int m_CellSize = 128;
    int m_CurrentCellX = 9999999;
    int m_CurrentCellZ = 9999999;
    int m_SeedX[5][5];
    int m_SeedZ[5][5];
};
