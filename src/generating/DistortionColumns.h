#pragma once

// Coordinate distortion of single block columns. A chunk evaluates its distortion at the nodes of
// a 17 x 17 grid and fills the rest with InterpolateGridInt; one column needs only the up to four
// nodes around it, combined in the same order and the same integer arithmetic, to get the very
// same int as the chunk's grid. Nodes depend only on their block position, so the nodes of recent
// columns are kept for the next ones (neighbouring chunks share their border nodes).

#include "generating/ColumnNodes.h"
#include "generating/DistortionGrid.h"
#include "generating/PositionCache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

/** The element a_Step of DistortionNodeSpacing between two int nodes, as InterpolateGridInt computes it. */
constexpr int InterpolateDistortionNodes(int a_First, int a_Last, int a_Step)
{
    return WrapAdd(a_First, WrapMul(WrapSub(a_Last, a_First), a_Step) / DistortionNodeSpacing);
}

/**
 * Distorts block columns one at a time with a_Distortion, whose Distort(X, Z, dX, dZ) a chunk
 * evaluates at its grid nodes. Holds a small cache of nodes and the prefetched ones, so one object
 * serves one run of columns on one thread; a_Distortion must outlive it.
 */
template <typename tDistortion>
class cColumnDistortion
{
public:
    explicit cColumnDistortion(const tDistortion& a_Distortion) : m_Distortion(a_Distortion) {}

    /** The distorted position of block column (a_X, a_Z): its element of the chunk's two grids. */
    void Distort(int a_X, int a_Z, int& a_DistortedX, int& a_DistortedZ)
    {
        // The grid's rows are X offsets and it is filled along the rows first: first along X
        // at the two node columns, then along Z between the results.
        const sDistorted distorted = InterpolateColumnFromNodes<DistortionNodeSpacing, eFirstAxis::X>(
            a_X, a_Z, [this](int a_NodeX, int a_NodeZ) { return Node(a_NodeX, a_NodeZ); },
            [](const sDistorted& a_First, const sDistorted& a_Last, int a_Step)
            {
                return sDistorted{InterpolateDistortionNodes(a_First.m_X, a_Last.m_X, a_Step),
                                  InterpolateDistortionNodes(a_First.m_Z, a_Last.m_Z, a_Step)};
            });
        a_DistortedX = distorted.m_X;
        a_DistortedZ = distorted.m_Z;
    }

    /**
     * Evaluates the nodes that the columns will need at once, in blocks of 5 x 5 nodes with the
     * distortion's grid form, which gives what Distort gives at each node but shares the noise
     * work as a chunk does. Used when the nodes form a lattice that holds few
     * nodes no column needs, as the columns of a zoomed-out picture do; otherwise nothing happens.
     */
    void Prefetch(const sBlockColumn* a_Columns, std::size_t a_Count)
    {
        m_LatticeXs.clear();
        m_LatticeZs.clear();
        for (std::size_t k = 0; k < a_Count; k++)
        {
            AddNodeCoords(a_Columns[k].m_X, m_LatticeXs);
            AddNodeCoords(a_Columns[k].m_Z, m_LatticeZs);
        }
        SortUnique(m_LatticeXs);
        SortUnique(m_LatticeZs);
        const std::size_t nodes = m_LatticeXs.size() * m_LatticeZs.size();
        if ((nodes > 2 * a_Count + DistortionNodesPerSide * DistortionNodesPerSide) ||
            !IsDense(m_LatticeXs) || !IsDense(m_LatticeZs))
        {
            m_LatticeXs.clear();
            m_LatticeZs.clear();
            return;
        }
        m_Lattice.resize(nodes);
        for (std::size_t firstX = 0; firstX < m_LatticeXs.size(); firstX += DistortionNodesPerSide)
        {
            const DistortionNodeBlocks xs = NodeBlock(m_LatticeXs, firstX);
            for (std::size_t firstZ = 0; firstZ < m_LatticeZs.size(); firstZ += DistortionNodesPerSide)
            {
                const DistortionNodeBlocks zs = NodeBlock(m_LatticeZs, firstZ);
                DistortionNodeValues<int> distortedX{};
                DistortionNodeValues<int> distortedZ{};
                m_Distortion.DistortGrid(xs.data(), DistortionNodesPerSide, zs.data(), DistortionNodesPerSide,
                                         distortedX.data(), distortedZ.data());
                const std::size_t endX = std::min(firstX + DistortionNodesPerSide, m_LatticeXs.size());
                const std::size_t endZ = std::min(firstZ + DistortionNodesPerSide, m_LatticeZs.size());
                for (std::size_t x = firstX; x < endX; x++)
                {
                    for (std::size_t z = firstZ; z < endZ; z++)
                    {
                        const std::size_t node = (x - firstX) + DistortionNodesPerSide * (z - firstZ);
                        m_Lattice[x * m_LatticeZs.size() + z] = {distortedX[node], distortedZ[node]};
                    }
                }
            }
        }
    }

private:
    struct sDistorted
    {
        int m_X;
        int m_Z;
    };

    /** Nodes farther apart than this share no noise work; single evaluations are cheaper for them. */
    static constexpr std::int64_t MaxSharingSpacing = 64;

    /** Whether the sorted coordinates lie close enough on average for the nodes to share noise work. */
    static bool IsDense(const std::vector<int>& a_Coords)
    {
        const std::int64_t span = std::int64_t{a_Coords.back()} - a_Coords.front();
        return span <= MaxSharingSpacing * static_cast<std::int64_t>(a_Coords.size() - 1);
    }

    /** Adds the node coordinates that a column at block coordinate a_Block needs along one axis. */
    static void AddNodeCoords(int a_Block, std::vector<int>& a_Coords)
    {
        const int node = WrapSub(a_Block, OffsetInChunk(a_Block) % DistortionNodeSpacing);
        // Neighbouring columns mostly share their nodes; sorting removes the other repeats.
        if (a_Coords.empty() || (a_Coords.back() != node))
        {
            a_Coords.push_back(node);
        }
        if (node != a_Block)
        {
            a_Coords.push_back(WrapAdd(node, DistortionNodeSpacing));
        }
    }

    static void SortUnique(std::vector<int>& a_Coords)
    {
        std::sort(a_Coords.begin(), a_Coords.end());
        a_Coords.erase(std::unique(a_Coords.begin(), a_Coords.end()), a_Coords.end());
    }

    /** Five coordinates from a_First on; past the end the last one repeats (its nodes are not used). */
    static DistortionNodeBlocks NodeBlock(const std::vector<int>& a_Coords, std::size_t a_First)
    {
        DistortionNodeBlocks block{};
        for (std::size_t k = 0; k < block.size(); k++)
        {
            block[k] = a_Coords[std::min(a_First + k, a_Coords.size() - 1)];
        }
        return block;
    }

    /** The index of a_Coord in the sorted coordinates, or the size when it is not there. */
    static std::size_t LatticeIndex(const std::vector<int>& a_Coords, int a_Coord)
    {
        const auto found = std::lower_bound(a_Coords.begin(), a_Coords.end(), a_Coord);
        return ((found != a_Coords.end()) && (*found == a_Coord))
                   ? static_cast<std::size_t>(found - a_Coords.begin())
                   : a_Coords.size();
    }

    /** The node at block (a_X, a_Z), from the prefetched lattice, the cache, or evaluated into the cache. */
    sDistorted Node(int a_X, int a_Z)
    {
        if (!m_LatticeXs.empty())
        {
            const std::size_t x = LatticeIndex(m_LatticeXs, a_X);
            const std::size_t z = LatticeIndex(m_LatticeZs, a_Z);
            if ((x < m_LatticeXs.size()) && (z < m_LatticeZs.size()))
            {
                return m_Lattice[x * m_LatticeZs.size() + z];
            }
        }
        return m_Nodes.Get(a_X, a_Z,
                           [this](int a_NodeX, int a_NodeZ, sDistorted& a_Node)
                           { m_Distortion.Distort(a_NodeX, a_NodeZ, a_Node.m_X, a_Node.m_Z); });
    }

    const tDistortion& m_Distortion;
    // Node coordinates are multiples of the node spacing, 4.
    cPositionCache<sDistorted, 6, 2> m_Nodes;
    // The prefetched nodes: node (m_LatticeXs[x], m_LatticeZs[z]) at x * m_LatticeZs.size() + z.
    std::vector<int> m_LatticeXs;
    std::vector<int> m_LatticeZs;
    std::vector<sDistorted> m_Lattice;
};
