#include "noise/VoronoiCellGrid.h"

#include "support/WrappingMath.h"

#include <algorithm>

namespace
{

constexpr int kNeighbourhoodSize = 5;
constexpr int kNeighbourhoodRadius = 2;

// Both minima start at 16 squared cell edges; points farther away never count.
constexpr int kInitialDistanceFactor = 16;

// The low bits of the jitter hashes are dropped before taking the offset inside the cell.
constexpr int kJitterDivisor = 8;

} // namespace

cVoronoiCellGrid::cVoronoiCellGrid(int a_SeedX, int a_SeedZ, int a_SeedValue)
    : m_JitterNoiseX(a_SeedX), m_JitterNoiseZ(a_SeedZ), m_CellValueNoise(a_SeedValue)
{
}

void cVoronoiCellGrid::SetCellSize(int a_CellSize)
{
    m_CellSize = std::clamp(a_CellSize, 1, MaxCellSize);
    // Points held for another size would be wrong; dropping them costs one rebuild.
    m_HoldsNeighbourhood = false;
}

int cVoronoiCellGrid::GetValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2)
{
    // Truncating division: blocks -1 .. -(size - 1) belong to the neighbourhood of cell 0.
    const int cellX = a_X / m_CellSize;
    const int cellZ = a_Z / m_CellSize;
    UpdateCell(cellX, cellZ);

    int best = kInitialDistanceFactor * m_CellSize * m_CellSize;
    int second = best;
    int result = 0;
    for (int i = 0; i < kNeighbourhoodSize; i++)
    {
        for (int j = 0; j < kNeighbourhoodSize; j++)
        {
            // Wrapping arithmetic keeps coordinates near the int limits defined.
            const int dist = WrapSquaredDistance(m_SeedX[i][j], m_SeedZ[i][j], a_X, a_Z);
            // Strict comparisons: of equidistant points the first in i-then-j order wins.
            if (dist < best)
            {
                second = best;
                best = dist;
                result = m_CellValueNoise.HashInt2D(WrapAdd(cellX, i - kNeighbourhoodRadius),
                                                    WrapAdd(cellZ, j - kNeighbourhoodRadius));
            }
            else if (dist < second)
            {
                second = dist;
            }
        }
    }
    a_MinDist1 = best;
    a_MinDist2 = second;
    return result;
}

int cVoronoiCellGrid::GetValueAt(int a_X, int a_Z)
{
    int minDist1 = 0;
    int minDist2 = 0;
    return GetValueAt(a_X, a_Z, minDist1, minDist2);
}

void cVoronoiCellGrid::UpdateCell(int a_CellX, int a_CellZ)
{
    if (m_HoldsNeighbourhood && (a_CellX == m_CurrentCellX) && (a_CellZ == m_CurrentCellZ))
    {
        return;
    }
    for (int i = 0; i < kNeighbourhoodSize; i++)
    {
        const int cx = WrapAdd(a_CellX, i - kNeighbourhoodRadius);
        const int originX = WrapMul(cx, m_CellSize);
        for (int j = 0; j < kNeighbourhoodSize; j++)
        {
            const int cz = WrapAdd(a_CellZ, j - kNeighbourhoodRadius);
            const int originZ = WrapMul(cz, m_CellSize);
            const int jitterX = (m_JitterNoiseX.HashInt2D(cx, cz) / kJitterDivisor) % m_CellSize;
            const int jitterZ = (m_JitterNoiseZ.HashInt2D(cx, cz) / kJitterDivisor) % m_CellSize;
            m_SeedX[i][j] = WrapAdd(originX, jitterX);
            m_SeedZ[i][j] = WrapAdd(originZ, jitterZ);
        }
    }
    m_CurrentCellX = a_CellX;
    m_CurrentCellZ = a_CellZ;
    m_HoldsNeighbourhood = true;
}

void cVoronoiCellGrid::GetCellPoint(int a_CellX, int a_CellZ, int& a_X, int& a_Z) const
{
    // The same point that UpdateCell holds for the cell.
    a_X = WrapAdd(WrapMul(a_CellX, m_CellSize),
                  (m_JitterNoiseX.HashInt2D(a_CellX, a_CellZ) / kJitterDivisor) % m_CellSize);
    a_Z = WrapAdd(WrapMul(a_CellZ, m_CellSize),
                  (m_JitterNoiseZ.HashInt2D(a_CellX, a_CellZ) / kJitterDivisor) % m_CellSize);
}
