#pragma once

// A single column's element of a chunk grid that holds noise at nodes a fixed spacing apart and is
// filled in between linearly, one axis after the other: only the up to four nodes around the
// column are needed, combined in the grid's order and arithmetic, to get the very same value.

#include "generating/ColumnCoords.h"

/** Which axis a chunk grid is filled along first: between the nodes of one Z, or of one X. */
enum class eFirstAxis
{
    X,
    Z,
};

/**
 * The element of block column (a_X, a_Z) in a chunk grid with nodes tSpacing (a power of two, at
 * most 16) apart from the chunk's first column, filled along tFirst first. a_NodeAt(x, z) gives the
 * node at block (x, z), a_Lerp(first, last, step) the element step of tSpacing between two values;
 * a step of 0 keeps the near value, so the far node is then not asked for.
 */
template <int tSpacing, eFirstAxis tFirst, typename tNodeAt, typename tLerp>
auto InterpolateColumnFromNodes(int a_X, int a_Z, tNodeAt&& a_NodeAt, tLerp&& a_Lerp)
{
    const int stepX = OffsetInChunk(a_X) % tSpacing;
    const int stepZ = OffsetInChunk(a_Z) % tSpacing;
    const int nodeX = WrapSub(a_X, stepX);
    const int nodeZ = WrapSub(a_Z, stepZ);
    constexpr bool AlongXFirst = (tFirst == eFirstAxis::X);
    const int firstStep = AlongXFirst ? stepX : stepZ;
    const int secondStep = AlongXFirst ? stepZ : stepX;
    // The first pass between the two nodes a_Offset past the column's near node along the second axis.
    const auto firstPass = [&](int a_Offset)
    {
        const int x = AlongXFirst ? nodeX : WrapAdd(nodeX, a_Offset);
        const int z = AlongXFirst ? WrapAdd(nodeZ, a_Offset) : nodeZ;
        const auto nearValue = a_NodeAt(x, z);
        if (firstStep == 0)
        {
            return nearValue;
        }
        const auto farValue =
            AlongXFirst ? a_NodeAt(WrapAdd(x, tSpacing), z) : a_NodeAt(x, WrapAdd(z, tSpacing));
        return a_Lerp(nearValue, farValue, firstStep);
    };
    const auto low = firstPass(0);
    if (secondStep == 0)
    {
        return low;
    }
    return a_Lerp(low, firstPass(tSpacing), secondStep);
}
