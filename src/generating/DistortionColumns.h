#pragma once

// Coordinate distortion of single block columns. A chunk evaluates its distortion at the nodes of
// a 17 x 17 grid and fills the rest with InterpolateGridInt; one column needs only the up to four
// nodes around it, combined in the same order and the same integer arithmetic, to get the very
// same int as the chunk's grid. Nodes depend only on their block position, so the nodes of recent
// columns are kept for the next ones (neighbouring chunks share their border nodes).

#include "generating/ColumnCoords.h"
#include "generating/DistortionGrid.h"

#include <array>
#include <cstdint>
#include <utility>

/** The element a_Step of DistortionNodeSpacing between two int nodes, as InterpolateGridInt computes it. */
constexpr int InterpolateDistortionNodes(int a_First, int a_Last, int a_Step)
{
    return WrapAdd(a_First, WrapMul(WrapSub(a_Last, a_First), a_Step) / DistortionNodeSpacing);
}

/**
 * Distorts block columns one at a time with a_Distort(X, Z, dX, dZ), the function a chunk
 * evaluates at its grid nodes. Holds a small cache of nodes, so one object serves one run of
 * columns on one thread.
 */
template <typename tDistortFunction>
class cColumnDistortion
{
public:
    explicit cColumnDistortion(tDistortFunction a_Distort) : m_Distort(std::move(a_Distort))
    {
        // Node coordinates are multiples of 4, so X = 1 marks an empty slot.
        for (sNode& node : m_Nodes)
        {
            node.m_X = 1;
        }
    }

    /** The distorted position of block column (a_X, a_Z): its element of the chunk's two grids. */
    void Distort(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ)
    {
        // The grid's rows are X offsets and it is filled along the rows first: first along X
        // at the two node columns, then along Z between the results.
        const int offsetX = OffsetInChunk(a_X);
        const int offsetZ = OffsetInChunk(a_Z);
        const int stepX = offsetX % DistortionNodeSpacing;
        const int stepZ = offsetZ % DistortionNodeSpacing;
        const int nodeX = WrapSub(a_X, stepX);
        const int nodeZ = WrapSub(a_Z, stepZ);

        int lowX = 0;
        int lowZ = 0;
        AlongX(nodeX, nodeZ, stepX, lowX, lowZ);
        if (stepZ == 0)
        {
            // A step of 0 adds (d * 0) / 4 = 0: the far node does not matter.
            a_DistortedX = lowX;
            a_DistortedZ = lowZ;
            return;
        }
        int highX = 0;
        int highZ = 0;
        AlongX(nodeX, WrapAdd(nodeZ, DistortionNodeSpacing), stepX, highX, highZ);
        a_DistortedX = InterpolateDistortionNodes(lowX, highX, stepZ);
        a_DistortedZ = InterpolateDistortionNodes(lowZ, highZ, stepZ);
    }

private:
    struct sNode
    {
        int m_X;
        int m_Z;
        int m_DistortedX;
        int m_DistortedZ;
    };

    static constexpr int CacheBits = 6;

    /** The grid elements a_StepX along X from node (a_NodeX, a_NodeZ). */
    void AlongX(int a_NodeX, int a_NodeZ, int a_StepX, int& a_DistortedX, int& a_DistortedZ)
    {
        const sNode& first = Node(a_NodeX, a_NodeZ);
        if (a_StepX == 0)
        {
            a_DistortedX = first.m_DistortedX;
            a_DistortedZ = first.m_DistortedZ;
            return;
        }
        const int firstX = first.m_DistortedX;
        const int firstZ = first.m_DistortedZ;
        const sNode& last = Node(WrapAdd(a_NodeX, DistortionNodeSpacing), a_NodeZ);
        a_DistortedX = InterpolateDistortionNodes(firstX, last.m_DistortedX, a_StepX);
        a_DistortedZ = InterpolateDistortionNodes(firstZ, last.m_DistortedZ, a_StepX);
    }

    /** The node at block (a_X, a_Z), from the cache or evaluated into it. */
    const sNode& Node(int a_X, int a_Z)
    {
        const std::uint32_t key = (static_cast<std::uint32_t>(a_X) >> 2) * 0x9E3779B1u +
                                  (static_cast<std::uint32_t>(a_Z) >> 2) * 0x85EBCA77u;
        sNode& node = m_Nodes[key >> (32 - CacheBits)];
        if ((node.m_X != a_X) || (node.m_Z != a_Z))
        {
            node.m_X = a_X;
            node.m_Z = a_Z;
            m_Distort(a_X, a_Z, node.m_DistortedX, node.m_DistortedZ);
        }
        return node;
    }

    tDistortFunction m_Distort;
    std::array<sNode, std::size_t{1} << CacheBits> m_Nodes;
};

/** A cColumnDistortion for the given function, with its type deduced. */
template <typename tDistortFunction>
cColumnDistortion<tDistortFunction> MakeColumnDistortion(tDistortFunction a_Distort)
{
    return cColumnDistortion<tDistortFunction>(std::move(a_Distort));
}
