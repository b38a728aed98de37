#pragma once

// The distorted positions of the columns of a grid (cBiomeGen::GenerateGrid), exactly as their
// chunks' distortion grids hold them. A chunk evaluates its distortion at nodes 4 blocks apart
// and interpolates between them; the nodes that the grid's columns need form a lattice, one list
// of node coordinates per axis, so they are evaluated together with the distortion's grid form,
// and every column interpolates its up to four nodes as cColumnDistortion does.

#include "generating/DistortionColumns.h"
#include "generating/GridNodeAxis.h"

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
        m_X.Build(a_X0, a_Tile.m_FirstI, a_Tile.m_Width, a_Step, DistortionNodeSpacing);
        m_Z.Build(a_Z0, a_Tile.m_FirstJ, a_Tile.m_Height, a_Step, DistortionNodeSpacing);
        EvaluateLattice(a_Distortion);
        const std::size_t nodesX = m_X.m_Nodes.size();
        // Columns on nodes along X (every column of a grid whose step and origin are multiples of
        // the node spacing) interpolate nothing there; on rows on nodes too they are the nodes.
        const bool onNodesAlongX =
            std::all_of(m_X.m_Step.begin(), m_X.m_Step.end(), [](int a_StepX) { return a_StepX == 0; });
        for (int j = 0; j < a_Tile.m_Height; j++)
        {
            const std::size_t lowZ = nodesX * m_Z.m_Near[j];
            const std::size_t highZ = nodesX * m_Z.m_Far[j];
            const int stepZ = m_Z.m_Step[j];
            if (onNodesAlongX && (stepZ == 0))
            {
                for (int i = 0; i < a_Tile.m_Width; i++)
                {
                    const sNode& node = m_Lattice[m_X.m_Near[i] + lowZ];
                    const int column = i + a_Tile.m_Width * j;
                    a_DistortedX[column] = node.m_X;
                    a_DistortedZ[column] = node.m_Z;
                }
                continue;
            }
            for (int i = 0; i < a_Tile.m_Width; i++)
            {
                // Along X at the two node rows, then along Z between them, as the chunk's grid is
                // filled; a step of 0 makes the far node irrelevant (it is the near one here).
                const std::size_t lowX = m_X.m_Near[i];
                const std::size_t highX = m_X.m_Far[i];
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

    /** Calls a_Visit(tile, distortedX, distortedZ, count) for the tiles of at most MaxTileSide x
    MaxTileSide columns that cover the grid, row by row, with the tile's count columns' distorted
    positions as TilePositions gives them. */
    template <typename tVisit>
    void ForEachTile(const tDistortion& a_Distortion, int a_X0, int a_Z0, int a_Step, int a_Width,
                     int a_Height, tVisit&& a_Visit)
    {
        int distortedX[MaxTileSide * MaxTileSide];
        int distortedZ[MaxTileSide * MaxTileSide];
        ForEachGridTile(a_Width, a_Height, MaxTileSide,
                        [&](const sGridTile& a_Tile)
                        {
                            TilePositions(a_Distortion, a_X0, a_Z0, a_Step, a_Tile, distortedX, distortedZ);
                            const auto count = static_cast<std::size_t>(a_Tile.m_Width * a_Tile.m_Height);
                            a_Visit(a_Tile, distortedX, distortedZ, count);
                        });
    }

private:
    struct sNode
    {
        int m_X;
        int m_Z;
    };

    /** Every node of both axes' lists, with the distortion's grid form. */
    void EvaluateLattice(const tDistortion& a_Distortion)
    {
        m_Lattice.resize(m_X.m_Nodes.size() * m_Z.m_Nodes.size());
        EvaluateNodeLattice<int>(
            m_X, m_Z,
            [&a_Distortion](const int* a_Xs, int a_CountX, const int* a_Zs, int a_CountZ, int* a_DistortedX,
                            int* a_DistortedZ)
            { a_Distortion.DistortGrid(a_Xs, a_CountX, a_Zs, a_CountZ, a_DistortedX, a_DistortedZ); },
            [this](std::size_t a_Node, int a_DistortedX, int a_DistortedZ) {
                m_Lattice[a_Node] = {a_DistortedX, a_DistortedZ};
            });
    }

    sGridNodeAxis m_X;
    sGridNodeAxis m_Z;
    // Node (m_X.m_Nodes[a], m_Z.m_Nodes[b]) at a + m_X.m_Nodes.size() * b.
    std::vector<sNode> m_Lattice;
};
