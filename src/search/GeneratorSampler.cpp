/*
 * Fills a caller's array with the biome of each grid column, row by row, by one of two paths
 * chosen from the step. The dense path keeps its current chunk in a member, so two threads must
 * not sample through one object at once.
 */
#include "search/GeneratorSampler.h"

#include "generating/ColumnCoords.h"
#include "support/WrappingMath.h"

namespace search
{

// Only the address is kept, so the generator must outlive its use here.
GeneratorSampler::GeneratorSampler(cBiomeGen& a_Generator) : m_Generator(&a_Generator) {}

void GeneratorSampler::sampleGrid(const ColumnGrid& a_Grid, BiomeType* a_Biomes)
{
    if (a_Grid.m_Step < DenseStepLimit)
    {
        sampleFromChunks(a_Grid, a_Biomes);
    }
    else
    {
        sampleSparse(a_Grid, a_Biomes);
    }
}

void GeneratorSampler::sampleFromChunks(const ColumnGrid& a_Grid, BiomeType* a_Biomes)
{
    // Chunk by chunk: each chunk that holds a column of the grid is generated once, and every column of
    // the grid inside it is copied out. The grid lies in the int range, so its last column does too.
    const int lastX = WrapAdd(a_Grid.m_X0, WrapMul(a_Grid.m_Width - 1, a_Grid.m_Step));
    const int lastZ = WrapAdd(a_Grid.m_Z0, WrapMul(a_Grid.m_Height - 1, a_Grid.m_Step));
    const int firstChunkX = ChunkOfBlock(a_Grid.m_X0);
    const int firstChunkZ = ChunkOfBlock(a_Grid.m_Z0);
    const int lastChunkX = ChunkOfBlock(lastX);
    const int lastChunkZ = ChunkOfBlock(lastZ);
    int rowStart = 0; // the first grid row in the current chunk row
    // Width and height must be at least 1, since both chunk loops end only on meeting the last
    // column's chunk.
    for (int chunkZ = firstChunkZ;; ++chunkZ)
    {
        int rowEnd = rowStart;
        while ((rowEnd < a_Grid.m_Height) &&
               (ChunkOfBlock(WrapAdd(a_Grid.m_Z0, WrapMul(rowEnd, a_Grid.m_Step))) == chunkZ))
        {
            ++rowEnd;
        }
        int columnStart = 0;
        for (int chunkX = firstChunkX;; ++chunkX)
        {
            // The columns of this chunk are [columnStart, columnEnd). With m_X0 = 10, step 1 and
            // width 10, chunk 0 takes columns 0 to 5 (blocks 10 to 15) and chunk 1 takes 6 to 9.
            int columnEnd = columnStart;
            while ((columnEnd < a_Grid.m_Width) &&
                   (ChunkOfBlock(WrapAdd(a_Grid.m_X0, WrapMul(columnEnd, a_Grid.m_Step))) == chunkX))
            {
                ++columnEnd;
            }
            if ((rowEnd > rowStart) && (columnEnd > columnStart))
            {
                m_Generator->GenerateBiomes(chunkX, chunkZ, m_Chunk);
                for (int j = rowStart; j < rowEnd; ++j)
                {
                    const int offsetZ = OffsetInChunk(WrapAdd(a_Grid.m_Z0, WrapMul(j, a_Grid.m_Step)));
                    for (int i = columnStart; i < columnEnd; ++i)
                    {
                        const int offsetX = OffsetInChunk(WrapAdd(a_Grid.m_X0, WrapMul(i, a_Grid.m_Step)));
                        // The output is indexed by grid width, the chunk by ChunkWidth; in that
                        // example column 6 reads offset 0 of chunk 1.
                        a_Biomes[i + j * a_Grid.m_Width] = m_Chunk[offsetX + ChunkWidth * offsetZ];
                    }
                }
            }
            columnStart = columnEnd;
            if (chunkX == lastChunkX)
            {
                break;
            }
        }
        rowStart = rowEnd;
        if (chunkZ == lastChunkZ)
        {
            break;
        }
    }
}

void GeneratorSampler::sampleSparse(const ColumnGrid& a_Grid, BiomeType* a_Biomes)
{
    // The result must have the same i + j * width layout, because callers read both paths alike.
    m_Generator->GenerateGrid(a_Grid.m_X0, a_Grid.m_Z0, a_Grid.m_Step, a_Grid.m_Width, a_Grid.m_Height,
                              a_Biomes);
}

} // namespace search
