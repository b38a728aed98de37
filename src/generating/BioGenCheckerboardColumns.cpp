/*
 * Picks checkerboard biomes for scattered columns and for stepped grids by one formula: the
 * truncated quotients of X and Z are added, and the sum is wrapped into the biome list. The grid
 * version works tile by tile and must agree with the single-column version at every position. Both
 * need a non-zero m_BiomeCount, since they take remainders by it.
 */
#include "generating/BioGenCheckerboard.h"

#include "generating/GridCoords.h"

void cBioGenCheckerboard::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count,
                                          BiomeType* a_Biomes)
{
    for (std::size_t k = 0; k < a_Count; k++)
    {
        // The same truncating quotients as a chunk's columns; with squares of at least 8 their sum fits.
        const int square = a_Columns[k].m_X / m_SquareSize + a_Columns[k].m_Z / m_SquareSize;
        // With 3 biomes, square -4 leaves remainder -1, and adding 3 gives entry 2.
        a_Biomes[k] = m_BiomeList[((square % m_BiomeCount) + m_BiomeCount) % m_BiomeCount];
    }
}

void cBioGenCheckerboard::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height,
                                       BiomeType* a_Out)
{
    constexpr int Side = 256;
    // Holds one quotient per tile column, reused by the tile's rows; the side passed to
    // ForEachGridTile must not exceed its length.
    int squaresX[Side];
    ForEachGridTile(a_Width, a_Height, Side,
                    [&](const sGridTile& a_Tile)
                    {
                        for (int i = 0; i < a_Tile.m_Width; i++)
                        {
                            // With squares of 64, blocks -63 to 63 all give 0.
                            squaresX[i] = GridCoord(a_X0, a_Tile.m_FirstI + i, a_Step) / m_SquareSize;
                        }
                        for (int j = 0; j < a_Tile.m_Height; j++)
                        {
                            const int squareZ = GridCoord(a_Z0, a_Tile.m_FirstJ + j, a_Step) / m_SquareSize;
                            BiomeType* row = a_Out + GridIndex(a_Tile.m_FirstI, a_Tile.m_FirstJ + j, a_Width);
                            for (int i = 0; i < a_Tile.m_Width; i++)
                            {
                                // As for single columns: with squares of at least 8 the sum fits.
                                const int square = squaresX[i] + squareZ;
                                row[i] = m_BiomeList[((square % m_BiomeCount) + m_BiomeCount) % m_BiomeCount];
                            }
                        }
                    });
}
