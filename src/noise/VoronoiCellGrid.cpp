#include "noise/VoronoiCellGrid.h"

#include "noise/NearestPointSearch.h"
#include "support/WrappingMath.h"

#include <algorithm>
#include <cassert>

namespace
{

constexpr int kNeighbourhoodSize = 5;
constexpr int kNeighbourhoodRadius = 2;
constexpr int kCandidateCount = kNeighbourhoodSize * kNeighbourhoodSize;

// Both minima start at 16 squared cell edges; points farther away never count.
constexpr int kInitialDistanceFactor = 16;

/** The truncating quotient coordinate / cell size; divides only when the coordinate leaves the cell of
the previous one, as neighbouring positions seldom do. */
class cCellOfCoord
{
public:
    explicit cCellOfCoord(int a_CellSize) : m_CellSize(a_CellSize) {}

    int operator()(int a_Coord)
    {
        if ((a_Coord < m_Lowest) || (a_Coord > m_Highest))
        {
            m_Cell = a_Coord / m_CellSize;
            // Truncation toward zero: cell 0 spans both signs, negative cells end at their origin.
            const std::int64_t origin = std::int64_t{m_Cell} * m_CellSize;
            const std::int64_t lowest = (m_Cell > 0) ? origin : origin - (m_CellSize - 1);
            const std::int64_t highest = (m_Cell < 0) ? origin : origin + (m_CellSize - 1);
            m_Lowest = static_cast<int>(std::max<std::int64_t>(lowest, INT32_MIN));
            m_Highest = static_cast<int>(std::min<std::int64_t>(highest, INT32_MAX));
        }
        return m_Cell;
    }

private:
    int m_CellSize;
    int m_Cell = 0;
    // An empty range until the first division.
    int m_Lowest = 1;
    int m_Highest = 0;
};

} // namespace

cVoronoiCellGrid::cVoronoiCellGrid(int a_SeedX, int a_SeedZ, int a_SeedValue)
    : m_JitterNoiseX(a_SeedX), m_JitterNoiseZ(a_SeedZ), m_CellValueNoise(a_SeedValue)
{
}

void cVoronoiCellGrid::SetCellSize(int a_CellSize)
{
    m_CellSize = std::clamp(a_CellSize, 1, MaxCellSize);
    m_JitterModulo = cExactModulo(static_cast<std::uint32_t>(m_CellSize));
    // Points held for another size would be wrong; dropping them costs one rebuild.
    m_HoldsNeighbourhood = false;
}

int cVoronoiCellGrid::GetValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2)
{
    // Truncating division: blocks -1 .. -(size - 1) belong to the neighbourhood of cell 0.
    const int cellX = a_X / m_CellSize;
    const int cellZ = a_Z / m_CellSize;
    UpdateCell(cellX, cellZ);

    // The distances are exact; with cell sizes up to MaxCellSize none exceeds the int range anyway.
    const sTwoNearest found = FindTwoNearest(m_SeedX, m_SeedZ, a_X, a_Z, SearchStart());
    a_MinDist1 = static_cast<int>(found.m_Nearest);
    a_MinDist2 = static_cast<int>(found.m_Second);
    if (found.m_Point < 0)
    {
        return 0;
    }
    return m_CellValueNoise.HashInt2D(
        WrapAdd(cellX, found.m_Point / kNeighbourhoodSize - kNeighbourhoodRadius),
        WrapAdd(cellZ, found.m_Point % kNeighbourhoodSize - kNeighbourhoodRadius));
}

int cVoronoiCellGrid::GetValueAt(int a_X, int a_Z)
{
    int minDist1 = 0;
    int minDist2 = 0;
    return GetValueAt(a_X, a_Z, minDist1, minDist2);
}

void cVoronoiCellGrid::GetValuesAt(const int* a_Xs, const int* a_Zs, int a_Count, int* a_Values)
{
    LookUpBatch(a_Xs, a_Zs, a_Count, a_Values, nullptr, nullptr);
}

void cVoronoiCellGrid::GetValuesAt(const int* a_Xs, const int* a_Zs, int a_Count, int* a_Values,
                                   int* a_MinDist1, int* a_MinDist2)
{
    LookUpBatch(a_Xs, a_Zs, a_Count, a_Values, a_MinDist1, a_MinDist2);
}

std::uint64_t cVoronoiCellGrid::SearchStart() const
{
    return std::uint64_t{kInitialDistanceFactor} * static_cast<std::uint64_t>(m_CellSize) *
           static_cast<std::uint64_t>(m_CellSize);
}

void cVoronoiCellGrid::LookUpBatch(const int* a_Xs, const int* a_Zs, int a_Count, int* a_Values,
                                   int* a_MinDist1, int* a_MinDist2)
{
    assert((a_Count >= 0) && (a_Count <= MaxBatch));
    if (a_Count == 0)
    {
        return;
    }
    // Each position searches the neighbourhood of its own cell, so the batch is searched cell by
    // cell; mostly all positions share one.
    int cellsX[MaxBatch];
    int cellsZ[MaxBatch];
    int members[MaxBatch];
    cCellOfCoord cellOfX(m_CellSize);
    cCellOfCoord cellOfZ(m_CellSize);
    cPositionBox box(a_Xs[0], a_Zs[0]);
    bool oneCell = true;
    for (int k = 0; k < a_Count; k++)
    {
        cellsX[k] = cellOfX(a_Xs[k]);
        cellsZ[k] = cellOfZ(a_Zs[k]);
        oneCell = oneCell && (cellsX[k] == cellsX[0]) && (cellsZ[k] == cellsZ[0]);
        box.Add(a_Xs[k], a_Zs[k]);
        members[k] = k;
    }
    if (oneCell)
    {
        LookUpInCell(cellsX[0], cellsZ[0], box, members, a_Count, a_Xs, a_Zs, a_Values, a_MinDist1,
                     a_MinDist2);
        return;
    }

    bool done[MaxBatch] = {};
    for (int first = 0; first < a_Count; first++)
    {
        if (done[first])
        {
            continue;
        }
        // The positions that share the cell of the first one not done yet.
        const int cellX = cellsX[first];
        const int cellZ = cellsZ[first];
        int memberCount = 0;
        cPositionBox cellBox(a_Xs[first], a_Zs[first]);
        for (int k = first; k < a_Count; k++)
        {
            if (!done[k] && (cellsX[k] == cellX) && (cellsZ[k] == cellZ))
            {
                done[k] = true;
                members[memberCount++] = k;
                cellBox.Add(a_Xs[k], a_Zs[k]);
            }
        }
        LookUpInCell(cellX, cellZ, cellBox, members, memberCount, a_Xs, a_Zs, a_Values, a_MinDist1,
                     a_MinDist2);
    }
}

// Inlined into the look-up of every batch: one cell's look-up is short, and the arrays stay its own.
[[gnu::always_inline]] inline int cVoronoiCellGrid::HeldCandidates(const cPositionBox& a_Box, int a_Rivals,
                                                                   std::uint64_t a_Start, int* a_PointsX,
                                                                   int* a_PointsZ, int* a_Values) const
{
    // The held points in search order, i outer and j inner.
    int heldX[kCandidateCount];
    int heldZ[kCandidateCount];
    for (int c = 0; c < kCandidateCount; c++)
    {
        heldX[c] = m_SeedX[c / kNeighbourhoodSize][c % kNeighbourhoodSize];
        heldZ[c] = m_SeedZ[c / kNeighbourhoodSize][c % kNeighbourhoodSize];
    }
    int kept[kCandidateCount];
    const int keptCount = SelectCandidates(a_Box, heldX, heldZ, kCandidateCount, a_Rivals, a_Start, kept);
    const int cellX = m_CurrentCellX;
    const int cellZ = m_CurrentCellZ;
    for (int c = 0; c < keptCount; c++)
    {
        const int i = kept[c] / kNeighbourhoodSize;
        const int j = kept[c] % kNeighbourhoodSize;
        a_PointsX[c] = heldX[kept[c]];
        a_PointsZ[c] = heldZ[kept[c]];
        a_Values[c] = m_CellValueNoise.HashInt2D(WrapAdd(cellX, i - kNeighbourhoodRadius),
                                                 WrapAdd(cellZ, j - kNeighbourhoodRadius));
    }
    return keptCount;
}

void cVoronoiCellGrid::LookUpInCell(int a_CellX, int a_CellZ, const cPositionBox& a_Box, const int* a_Members,
                                    int a_MemberCount, const int* a_Xs, const int* a_Zs, int* a_Values,
                                    int* a_MinDist1, int* a_MinDist2)
{
    const bool wantDistances = (a_MinDist1 != nullptr);
    const std::uint64_t start = SearchStart();
    UpdateCell(a_CellX, a_CellZ);
    int pointsX[kCandidateCount];
    int pointsZ[kCandidateCount];
    int values[kCandidateCount];
    const int keptCount = HeldCandidates(a_Box, wantDistances ? 2 : 1, start, pointsX, pointsZ, values);

    // A single point nearer than the start everywhere is every position's nearest.
    if (!wantDistances && (keptCount == 1))
    {
        std::uint64_t nearest = 0;
        std::uint64_t farthest = 0;
        a_Box.DistanceBounds(pointsX[0], pointsZ[0], nearest, farthest);
        if (farthest < start)
        {
            for (int m = 0; m < a_MemberCount; m++)
            {
                a_Values[a_Members[m]] = values[0];
            }
            return;
        }
    }

    for (int m = 0; m < a_MemberCount; m++)
    {
        const int k = a_Members[m];
        const int x = a_Xs[k];
        const int z = a_Zs[k];
        std::uint64_t best = start;
        std::uint64_t second = start;
        int result = 0;
        for (int c = 0; c < keptCount; c++)
        {
            // The strict comparisons of GetValueAt, written without branches: a nearer point
            // pushes the best distance down to second, a farther one may replace second.
            const std::uint64_t dist = ExactSquaredDistance(pointsX[c], pointsZ[c], x, z);
            result = (dist < best) ? values[c] : result;
            second = std::min(second, std::max(dist, best));
            best = std::min(best, dist);
        }
        a_Values[k] = result;
        if (wantDistances)
        {
            a_MinDist1[k] = static_cast<int>(best);
            a_MinDist2[k] = static_cast<int>(second);
        }
    }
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
            const int jitterX = Jitter(m_JitterNoiseX.HashInt2D(cx, cz));
            const int jitterZ = Jitter(m_JitterNoiseZ.HashInt2D(cx, cz));
            m_SeedX[i][j] = WrapAdd(originX, jitterX);
            m_SeedZ[i][j] = WrapAdd(originZ, jitterZ);
        }
    }
    m_CurrentCellX = a_CellX;
    m_CurrentCellZ = a_CellZ;
    m_HoldsNeighbourhood = true;
}
