#pragma once

// What the chunk steps of cBioGenMultiStepMap and its single-column path share: the spacing of
// the climate nodes, the noise arguments and distortion that follow the settings, and the search
// for a column's nearest ocean cell. Private to the generator's source files.

#include "generating/NearestCellSearch.h"
#include "generating/ThreeOctaveNoise.h"
#include "support/WrappingMath.h"

#include <cstdint>

/** The climate noise is evaluated at nodes this many blocks apart and filled in between. */
constexpr int ClimateNodeSpacing = 8;

/** The finest octave of the river and climate noise runs 8 times as fast as the main one. */
constexpr float ColumnNoiseFineFactor = 8.0f;

/** The finest octave of the ocean distortion runs 16 times as fast as the main one. */
constexpr float OceanDistortionFineFactor = 16.0f;

/** The weights of the middle and fine octaves of every noise sum of the generator. */
constexpr sOctaveWeights MultiStepOctaveWeights = {0.5, 0.1};

/** The noise arguments X / a_Scale of the river and climate noise. */
inline cQuotientArgs ColumnNoiseArgs(double a_Scale)
{
    return cQuotientArgs(a_Scale, ColumnNoiseFineFactor);
}

/** The ocean distortion's arguments X / s for s = half the ocean cell size. */
inline cQuotientArgs OceanDistortionArgs(int a_OceanCellSize)
{
    return cQuotientArgs(a_OceanCellSize / 2, OceanDistortionFineFactor);
}

/** The ocean distortion displaces by up to half of s = half the ocean cell size. */
inline double OceanDistortionAmplitude(int a_OceanCellSize)
{
    return -0.5 * (a_OceanCellSize / 2);
}

/** The nearest inner cell of a window of ocean cells: its index Span * i + j (i along X), or -1 when
no point is nearer than the search start, and its squared distance (the start when none is). */
struct sNearestOceanCell
{
    int m_Cell;
    std::uint64_t m_Distance;
};

/**
 * The inner cell of a tSpan x tSpan window of ocean cells, centred on cell (a_CellX, a_CellZ) of
 * a_CellSize, whose point is nearest to (a_X, a_Z): on equal distances the cell met first (i, then
 * j) wins. a_PointAt(i, j, x, z) gives the point of window cell (i, j). A cell whose point lies
 * farther than the best found so far wherever it is in its cell can neither win nor tie, so the
 * cells are measured nearest first, the rest only where their least possible distance allows.
 */
template <int tSpan, typename tPointAt>
sNearestOceanCell FindNearestOceanCell(int a_X, int a_Z, int a_CellX, int a_CellZ, int a_CellSize,
                                       std::uint64_t a_SearchStart, tPointAt&& a_PointAt)
{
    // Exact distances: at the largest cell sizes the squares sum beyond the int range.
    constexpr int Reach = tSpan / 2;
    std::uint64_t boundsX[tSpan];
    std::uint64_t boundsZ[tSpan];
    int nearestI = 1;
    int nearestJ = 1;
    for (int k = 1; k < tSpan - 1; k++)
    {
        boundsX[k] = AxisCellBound(a_X, WrapAdd(a_CellX, k - Reach), a_CellSize);
        boundsZ[k] = AxisCellBound(a_Z, WrapAdd(a_CellZ, k - Reach), a_CellSize);
        nearestI = (boundsX[k] < boundsX[nearestI]) ? k : nearestI;
        nearestJ = (boundsZ[k] < boundsZ[nearestJ]) ? k : nearestJ;
    }
    sNearestOceanCell nearest{-1, a_SearchStart};
    const auto measure = [&](int a_I, int a_J)
    {
        const int cell = tSpan * a_I + a_J;
        int pointX = 0;
        int pointZ = 0;
        a_PointAt(a_I, a_J, pointX, pointZ);
        const std::uint64_t distance = ExactSquaredDistance(pointX, pointZ, a_X, a_Z);
        if ((distance < nearest.m_Distance) || ((distance == nearest.m_Distance) && (nearest.m_Cell > cell)))
        {
            nearest.m_Distance = distance;
            nearest.m_Cell = cell;
        }
    };
    measure(nearestI, nearestJ);
    for (int i = 1; i < tSpan - 1; i++)
    {
        if (boundsX[i] > nearest.m_Distance)
        {
            continue;
        }
        for (int j = 1; j < tSpan - 1; j++)
        {
            if ((boundsX[i] + boundsZ[j] <= nearest.m_Distance) && ((i != nearestI) || (j != nearestJ)))
            {
                measure(i, j);
            }
        }
    }
    return nearest;
}
