#include "generating/BiomeGen.h"

#include "generating/ColumnCoords.h"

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
        if (!haveChunk || (columnChunkX != chunkX) || (columnChunkZ != chunkZ))
        {
            chunkX = columnChunkX;
            chunkZ = columnChunkZ;
            GenerateBiomes(chunkX, chunkZ, chunk);
            haveChunk = true;
        }
        a_Biomes[k] = chunk[OffsetInChunk(column.m_X) + ChunkWidth * OffsetInChunk(column.m_Z)];
    }
}
