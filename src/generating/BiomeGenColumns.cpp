/*
 * Default versions of the two sparse look-ups, both resting in the end on GenerateBiomes.
 * GenerateGrid turns grid positions into block columns and passes them to GenerateColumns, which
 * reads them out of whole generated chunks. As that call is virtual, a generator that overrides
 * only GenerateColumns has its own path used for grids too.
 */
#include "generating/BiomeGen.h"

#include "generating/ColumnCoords.h"
#include "generating/GridCoords.h"

#include <algorithm>

void cBiomeGen::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes)
{
    BiomeMap chunk;
    bool haveChunk = false;
    int chunkX = 0;
    int chunkZ = 0;
    for (std::size_t k = 0; k < a_Count; k++)
    {
        const sBlockColumn& column = a_Columns[k];
        const int columnChunkX = ChunkOfBlock(column.m_X);
        const int columnChunkZ = ChunkOfBlock(column.m_Z);
        // The flag is needed because the first column may lie in chunk (0, 0), which equals the
        // starting values while the map is still unfilled.
        if (!haveChunk || (columnChunkX != chunkX) || (columnChunkZ != chunkZ))
        {
            chunkX = columnChunkX;
            chunkZ = columnChunkZ;
            GenerateBiomes(chunkX, chunkZ, chunk);
            haveChunk = true;
        }
        // Column (17, -1) lies in chunk (1, -1) at offsets 1 and 15, so it reads entry 1 + 16 * 15
        // = 241.
        a_Biomes[k] = chunk[OffsetInChunk(column.m_X) + ChunkWidth * OffsetInChunk(column.m_Z)];
    }
}

void cBiomeGen::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out)
{
    // Rows go to GenerateColumns in pieces of a fixed size, so that no memory is allocated.
    constexpr int PieceSize = 256;
    sBlockColumn piece[PieceSize];
    ForEachGridTile(a_Width, a_Height, PieceSize,
                    [&](const sGridTile& a_Tile)
                    {
                        for (int j = a_Tile.m_FirstJ; j < a_Tile.m_FirstJ + a_Tile.m_Height; j++)
                        {
                            const int z = GridCoord(a_Z0, j, a_Step);
                            for (int k = 0; k < a_Tile.m_Width; k++)
                            {
                                piece[k] = {GridCoord(a_X0, a_Tile.m_FirstI + k, a_Step), z};
                            }
                            GenerateColumns(piece, static_cast<std::size_t>(a_Tile.m_Width),
                                            a_Out + GridIndex(a_Tile.m_FirstI, j, a_Width));
                        }
                    });
}
