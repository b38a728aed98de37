#pragma once

// Noise that a chunk evaluates only at nodes a fixed spacing apart, from its first column up to the
// first column of the next chunk, before filling its 17 x 17 grid in between.

#include "generating/ChunkCoords.h"

#include <array>

/** Nodes along each side of a chunk whose nodes lie tSpacing (a power of two, at most 16) apart. */
template <int tSpacing>
constexpr int ChunkNodesPerSide = ChunkWidth / tSpacing + 1;

/** The block coordinates of the nodes of chunk a_ChunkCoord along one axis. */
template <int tSpacing>
std::array<int, ChunkNodesPerSide<tSpacing>> ChunkNodeCoords(int a_ChunkCoord)
{
    std::array<int, ChunkNodesPerSide<tSpacing>> blocks{};
    for (int k = 0; k < ChunkNodesPerSide<tSpacing>; k++)
    {
        blocks[k] = BlockCoord(a_ChunkCoord, tSpacing * k);
    }
    return blocks;
}

/** Writes the node values, node (a, b) at a_Nodes[a + ChunkNodesPerSide * b] (a along X), into the
grid's elements at block offsets (tSpacing * a, tSpacing * b), which a_GridIndex(offsetX, offsetZ)
locates. */
template <int tSpacing, typename tValue, typename tGridIndex, typename tGrid>
void PlaceChunkNodes(const tValue* a_Nodes, tGridIndex&& a_GridIndex, tGrid& a_Grid)
{
    constexpr int Nodes = ChunkNodesPerSide<tSpacing>;
    for (int b = 0; b < Nodes; b++)
    {
        for (int a = 0; a < Nodes; a++)
        {
            a_Grid[a_GridIndex(tSpacing * a, tSpacing * b)] = a_Nodes[a + Nodes * b];
        }
    }
}
