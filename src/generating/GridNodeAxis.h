#pragma once

// The nodes that the columns of a grid tile need along one axis. Chunks evaluate some of their
// noise (distortion, climate) only at nodes a fixed spacing apart, counted from the chunk's first
// column, and interpolate between them; a column at chunk offset o lies a_Spacing-step o % spacing
// past its near node. The nodes of a tile are listed once each per axis, so that they form a
// lattice that grid forms of the noise evaluate together.

#include "generating/ColumnCoords.h"
#include "generating/GridCoords.h"
#include "generating/ThreeOctaveNoise.h"

#include <algorithm>
#include <cstddef>
#include <vector>

/** One axis of a tile: the node coordinates its columns need, in the order met, and for each column
the indices of its near and far nodes (the same one for a column on a node) and its step. */
struct sGridNodeAxis
{
    std::vector<int> m_Nodes;
    std::vector<std::size_t> m_Near;
    std::vector<std::size_t> m_Far;
    std::vector<int> m_Step;

    /** The a_Count columns from grid column a_First on, for nodes a_Spacing (a power of two, at most
    16) apart. */
    void Build(int a_Origin, int a_First, int a_Count, int a_GridStep, int a_Spacing)
    {
        m_Nodes.clear();
        m_Near.resize(a_Count);
        m_Far.resize(a_Count);
        m_Step.resize(a_Count);
        for (int k = 0; k < a_Count; k++)
        {
            const int coord = GridCoord(a_Origin, a_First + k, a_GridStep);
            const int step = OffsetInChunk(coord) % a_Spacing;
            const int node = WrapSub(coord, step);
            m_Step[k] = step;
            m_Near[k] = IndexOf(node);
            m_Far[k] = (step == 0) ? m_Near[k] : IndexOf(WrapAdd(node, a_Spacing));
        }
    }

private:
    /** The index of a node, added when it is not among the latest two (neighbouring columns share
    theirs); a repeat elsewhere is harmless, it is just evaluated twice. */
    std::size_t IndexOf(int a_Node)
    {
        const std::size_t count = m_Nodes.size();
        if ((count >= 1) && (m_Nodes[count - 1] == a_Node))
        {
            return count - 1;
        }
        if ((count >= 2) && (m_Nodes[count - 2] == a_Node))
        {
            return count - 2;
        }
        m_Nodes.push_back(a_Node);
        return count;
    }
};

/**
 * Evaluates every node of the lattice of the two axes, in blocks of at most MaxOctaveGridSide x
 * MaxOctaveGridSide nodes: a_Evaluate(xs, countX, zs, countZ, first, second) fills two tValue arrays
 * with node (a, b) of the block at a + countX * b, and a_Store(node, first, second) receives each
 * node's pair, node (m_Nodes[a] of a_X, m_Nodes[b] of a_Z) as a + a_X.m_Nodes.size() * b.
 */
template <typename tValue, typename tEvaluate, typename tStore>
void EvaluateNodeLattice(const sGridNodeAxis& a_X, const sGridNodeAxis& a_Z, tEvaluate&& a_Evaluate,
                         tStore&& a_Store)
{
    constexpr std::size_t Block = MaxOctaveGridSide;
    const std::size_t nodesX = a_X.m_Nodes.size();
    const std::size_t nodesZ = a_Z.m_Nodes.size();
    for (std::size_t firstZ = 0; firstZ < nodesZ; firstZ += Block)
    {
        const int countZ = static_cast<int>(std::min(Block, nodesZ - firstZ));
        for (std::size_t firstX = 0; firstX < nodesX; firstX += Block)
        {
            const int countX = static_cast<int>(std::min(Block, nodesX - firstX));
            tValue first[Block * Block];
            tValue second[Block * Block];
            a_Evaluate(a_X.m_Nodes.data() + firstX, countX, a_Z.m_Nodes.data() + firstZ, countZ, first,
                       second);
            for (int b = 0; b < countZ; b++)
            {
                for (int a = 0; a < countX; a++)
                {
                    a_Store((firstX + a) + nodesX * (firstZ + b), first[a + countX * b],
                            second[a + countX * b]);
                }
            }
        }
    }
}
