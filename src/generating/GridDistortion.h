#pragma once

// The distorted positions of the columns of a grid (cBiomeGen::GenerateGrid), exactly as their
// chunks' distortion grids hold them. A chunk evaluates its distortion at nodes 4 blocks apart
// and interpolates between them; the nodes that the grid's columns need form a lattice, one list
// of node coordinates per axis, so they are evaluated together with the distortion's grid form,
// and every column interpolates its up to four nodes as cColumnDistortion does.

#include "generating/DistortionColumns.h"
#include "generating/GridCoords.h"
#include "generating/ThreeOctaveNoise.h"

#include <algorithm>
#include <vector>

/** Distorted grid positions a tile at a time; keeps its buffers for the next tile. */
template <typename tDistortion>
class cGridDistortion
{
public:
    /** Most columns along each side of a tile. */
    static constexpr int MaxTileSide = 64;

    /** The distorted position of column (i, j) of the tile into a_DistortedX and a_DistortedZ at
    i + a_Tile.m_Width * j. */
    void TilePositions(const tDistortion& a_Distortion, int a_X0, int a_Z0, int a_Step,
                       const sGridTile& a_Tile, int* a_DistortedX, int* a_DistortedZ)
    {
        m_X.Build(a_X0, a_Tile.m_FirstI, a_Tile.m_Width, a_Step);
        m_Z.Build(a_Z0, a_Tile.m_FirstJ, a_Tile.m_Height, a_Step);
        EvaluateLattice(a_Distortion);
        const std::size_t nodesX = m_X.m_Nodes.size();
        for (int j = 0; j < a_Tile.m_Height; j++)
        {
            const std::size_t lowZ = nodesX * m_Z.m_Low[j];
            const std::size_t highZ = nodesX * m_Z.m_High[j];
            const int stepZ = m_Z.m_Step[j];
            for (int i = 0; i < a_Tile.m_Width; i++)
            {
                // Along X at the two node rows, then along Z between them, as the chunk's grid is
                // filled; a step of 0 makes the far node irrelevant (it is the near one here).
                const std::size_t lowX = m_X.m_Low[i];
                const std::size_t highX = m_X.m_High[i];
                const int stepX = m_X.m_Step[i];
                const sNode& n00 = m_Lattice[lowX + lowZ];
                const sNode& n10 = m_Lattice[highX + lowZ];
                const sNode& n01 = m_Lattice[lowX + highZ];
                const sNode& n11 = m_Lattice[highX + highZ];
                const int lowXValue = InterpolateDistortionNodes(n00.m_X, n10.m_X, stepX);
                const int lowZValue = InterpolateDistortionNodes(n00.m_Z, n10.m_Z, stepX);
                const int highXValue = InterpolateDistortionNodes(n01.m_X, n11.m_X, stepX);
                const int highZValue = InterpolateDistortionNodes(n01.m_Z, n11.m_Z, stepX);
                const int column = i + a_Tile.m_Width * j;
                a_DistortedX[column] = InterpolateDistortionNodes(lowXValue, highXValue, stepZ);
                a_DistortedZ[column] = InterpolateDistortionNodes(lowZValue, highZValue, stepZ);
            }
        }
    }

private:
    struct sNode
    {
        int m_X;
        int m_Z;
    };

    /** One axis of a tile: the node coordinates its columns need, in the order met, and for each
    column its two nodes' indices (the same one for a column on a node) and its step from the first. */
    struct sAxis
    {
        std::vector<int> m_Nodes;
        std::vector<std::size_t> m_Low;
        std::vector<std::size_t> m_High;
        std::vector<int> m_Step;

        void Build(int a_Origin, int a_First, int a_Count, int a_Step)
        {
            m_Nodes.clear();
            m_Low.resize(a_Count);
            m_High.resize(a_Count);
            m_Step.resize(a_Count);
            for (int k = 0; k < a_Count; k++)
            {
                const int coord = GridCoord(a_Origin, a_First + k, a_Step);
                const int step = OffsetInChunk(coord) % DistortionNodeSpacing;
                const int node = WrapSub(coord, step);
                m_Step[k] = step;
                m_Low[k] = IndexOf(node);
                m_High[k] = (step == 0) ? m_Low[k] : IndexOf(WrapAdd(node, DistortionNodeSpacing));
            }
        }

        /** The index of a node, added when it is not among the latest two (neighbouring columns
        share theirs); a repeat elsewhere is harmless, it is just evaluated twice. */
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

    /** Every node of both axes' lists, in blocks of the distortion's largest grid. */
    void EvaluateLattice(const tDistortion& a_Distortion)
    {
        constexpr int Block = MaxOctaveGridSide;
        const std::size_t nodesX = m_X.m_Nodes.size();
        const std::size_t nodesZ = m_Z.m_Nodes.size();
        m_Lattice.resize(nodesX * nodesZ);
        int distortedX[Block * Block];
        int distortedZ[Block * Block];
        for (std::size_t firstZ = 0; firstZ < nodesZ; firstZ += Block)
        {
            const int countZ = static_cast<int>(std::min<std::size_t>(Block, nodesZ - firstZ));
            for (std::size_t firstX = 0; firstX < nodesX; firstX += Block)
            {
                const int countX = static_cast<int>(std::min<std::size_t>(Block, nodesX - firstX));
                a_Distortion.DistortGrid(m_X.m_Nodes.data() + firstX, countX, m_Z.m_Nodes.data() + firstZ,
                                         countZ, distortedX, distortedZ);
                for (int b = 0; b < countZ; b++)
                {
                    for (int a = 0; a < countX; a++)
                    {
                        m_Lattice[(firstX + a) + nodesX * (firstZ + b)] = {distortedX[a + countX * b],
                                                                           distortedZ[a + countX * b]};
                    }
                }
            }
        }
    }

    sAxis m_X;
    sAxis m_Z;
    // Node (m_X.m_Nodes[a], m_Z.m_Nodes[b]) at a + m_X.m_Nodes.size() * b.
    std::vector<sNode> m_Lattice;
};
