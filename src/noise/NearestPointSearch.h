#pragma once

// Narrowing a nearest-point search for a batch of nearby positions to the candidate points that
// can win somewhere among them, before the positions are searched one by one.

#include "support/WrappingMath.h"

#include <cstdint>
#include <initializer_list>

/** The bounding box of a batch of positions, kept as offsets from the first so that a batch across
the int limits, where the coordinates wrap, is still one small box. */
class cPositionBox
{
public:
    cPositionBox(int a_X, int a_Z) : m_RefX(a_X), m_RefZ(a_Z) {}

    void Add(int a_X, int a_Z)
    {
        const int offsetX = WrapSub(a_X, m_RefX);
        const int offsetZ = WrapSub(a_Z, m_RefZ);
        m_MinX = (offsetX < m_MinX) ? offsetX : m_MinX;
        m_MaxX = (offsetX > m_MaxX) ? offsetX : m_MaxX;
        m_MinZ = (offsetZ < m_MinZ) ? offsetZ : m_MinZ;
        m_MaxZ = (offsetZ > m_MaxZ) ? offsetZ : m_MaxZ;
    }

    /** The least and the greatest ExactSquaredDistance from the point to a position in the box. Where the
    wrapped differences would not follow the offsets, the bounds are widened to everything. */
    void DistanceBounds(int a_X, int a_Z, std::uint64_t& a_Min, std::uint64_t& a_Max) const
    {
        std::uint64_t minX = 0;
        std::uint64_t maxX = 0;
        std::uint64_t minZ = 0;
        std::uint64_t maxZ = 0;
        if (!AxisBounds(WrapSub(a_X, m_RefX), m_MinX, m_MaxX, minX, maxX) ||
            !AxisBounds(WrapSub(a_Z, m_RefZ), m_MinZ, m_MaxZ, minZ, maxZ))
        {
            a_Min = 0;
            a_Max = UINT64_MAX;
            return;
        }
        a_Min = minX + minZ;
        a_Max = maxX + maxZ;
    }

    /** ExactSquaredDistance from the point to the four corners of the box; false where the wrapped
    differences would not follow the offsets. */
    bool CornerDistances(int a_X, int a_Z, std::uint64_t (&a_Corners)[4]) const
    {
        const std::int64_t pointX = WrapSub(a_X, m_RefX);
        const std::int64_t pointZ = WrapSub(a_Z, m_RefZ);
        const std::int64_t dx[2] = {pointX - m_MinX, pointX - m_MaxX};
        const std::int64_t dz[2] = {pointZ - m_MinZ, pointZ - m_MaxZ};
        for (const std::int64_t d : {dx[0], dx[1], dz[0], dz[1]})
        {
            if ((d < INT32_MIN) || (d > INT32_MAX))
            {
                return false;
            }
        }
        for (int corner = 0; corner < 4; corner++)
        {
            const std::int64_t x = dx[corner % 2];
            const std::int64_t z = dz[corner / 2];
            a_Corners[corner] = static_cast<std::uint64_t>(x * x) + static_cast<std::uint64_t>(z * z);
        }
        return true;
    }

private:
    /** Bounds of the squared difference a_Point - offset over the offsets a_Lowest .. a_Highest. */
    static bool AxisBounds(int a_Point, int a_Lowest, int a_Highest, std::uint64_t& a_Min,
                           std::uint64_t& a_Max)
    {
        const std::int64_t low = std::int64_t{a_Point} - a_Highest;
        const std::int64_t high = std::int64_t{a_Point} - a_Lowest;
        // Each position's 32-bit difference equals a_Point - offset only inside the int range.
        if ((low < INT32_MIN) || (high > INT32_MAX))
        {
            return false;
        }
        const auto lowSquared = static_cast<std::uint64_t>(low * low);
        const auto highSquared = static_cast<std::uint64_t>(high * high);
        a_Min = ((low <= 0) && (high >= 0)) ? 0 : ((lowSquared < highSquared) ? lowSquared : highSquared);
        a_Max = (lowSquared > highSquared) ? lowSquared : highSquared;
        return true;
    }

    int m_RefX;
    int m_RefZ;
    int m_MinX = 0;
    int m_MaxX = 0;
    int m_MinZ = 0;
    int m_MaxZ = 0;
};

/** The nearest point of a neighbourhood and the two smallest squared distances to a position. */
struct sTwoNearest
{
    /** The nearest point's index tSize * i + j, or -1 when no point is nearer than the start. */
    int m_Point;
    std::uint64_t m_Nearest;
    std::uint64_t m_Second;
};

/** Searches the tSize x tSize points (a_PointsX[i][j], a_PointsZ[i][j]) for position (a_X, a_Z); only
distances below a_Start count. Of equidistant points the first in i-then-j order wins. */
template <int tSize>
sTwoNearest FindTwoNearest(const int (&a_PointsX)[tSize][tSize], const int (&a_PointsZ)[tSize][tSize],
                           int a_X, int a_Z, std::uint64_t a_Start)
{
    std::uint64_t nearest = a_Start;
    std::uint64_t second = a_Start;
    int point = -1;
    for (int i = 0; i < tSize; i++)
    {
        for (int j = 0; j < tSize; j++)
        {
            const std::uint64_t dist = ExactSquaredDistance(a_PointsX[i][j], a_PointsZ[i][j], a_X, a_Z);
            if (dist < nearest)
            {
                second = nearest;
                nearest = dist;
                point = tSize * i + j;
            }
            else if (dist < second)
            {
                second = dist;
            }
        }
    }
    return {point, nearest, second};
}

/** Most candidates that one selection handles. */
constexpr int MaxSearchCandidates = 64;

/** Selects, keeping their order, the candidate points that can be nearer than a_Limit and among the
a_Rivals (1 or 2) nearest points at some position of the box, and returns how many there are. Every
other candidate has a_Rivals other candidates strictly nearer at every position of the box, so
dropping it changes neither the nearest point (first in order on equal distances) nor, with
a_Rivals 2, the two smallest distances. */
inline int SelectCandidates(const cPositionBox& a_Box, const int* a_PointsX, const int* a_PointsZ,
                            int a_Count, int a_Rivals, std::uint64_t a_Limit, int* a_Kept)
{
    // First by distance bounds: a point whose least distance exceeds the greatest distance of
    // a_Rivals others is beaten everywhere.
    std::uint64_t nearest[MaxSearchCandidates];
    std::uint64_t farthest1 = UINT64_MAX;
    std::uint64_t farthest2 = UINT64_MAX;
    for (int k = 0; k < a_Count; k++)
    {
        std::uint64_t farthest = 0;
        a_Box.DistanceBounds(a_PointsX[k], a_PointsZ[k], nearest[k], farthest);
        if (farthest < farthest1)
        {
            farthest2 = farthest1;
            farthest1 = farthest;
        }
        else if (farthest < farthest2)
        {
            farthest2 = farthest;
        }
    }
    const std::uint64_t beaten = (a_Rivals == 1) ? farthest1 : farthest2;
    int bounded[MaxSearchCandidates];
    int boundedCount = 0;
    for (int k = 0; k < a_Count; k++)
    {
        if ((nearest[k] < a_Limit) && (nearest[k] <= beaten))
        {
            bounded[boundedCount++] = k;
        }
    }

    // Then point against point: the difference of two squared distances is linear in the
    // position, so a point nearer at all four corners of the box is nearer everywhere in it.
    std::uint64_t corners[MaxSearchCandidates][4];
    bool hasCorners[MaxSearchCandidates];
    for (int c = 0; c < boundedCount; c++)
    {
        hasCorners[c] = a_Box.CornerDistances(a_PointsX[bounded[c]], a_PointsZ[bounded[c]], corners[c]);
    }
    int kept = 0;
    for (int c = 0; c < boundedCount; c++)
    {
        int rivals = 0;
        for (int other = 0; hasCorners[c] && (other < boundedCount) && (rivals < a_Rivals); other++)
        {
            const bool nearerEverywhere =
                (other != c) && hasCorners[other] && (corners[other][0] < corners[c][0]) &&
                (corners[other][1] < corners[c][1]) && (corners[other][2] < corners[c][2]) &&
                (corners[other][3] < corners[c][3]);
            rivals += nearerEverywhere ? 1 : 0;
        }
        if (rivals < a_Rivals)
        {
            a_Kept[kept++] = bounded[c];
        }
    }
    return kept;
}
