#include "generating/BioGenCheckerboard.h"

void cBioGenCheckerboard::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count,
                                          BiomeType* a_Biomes)
{
    for (std::size_t k = 0; k < a_Count; k++)
    {
        // The same truncating quotients as a chunk's columns; with squares of at least 8 their sum fits.
        const int square = a_Columns[k].m_X / m_SquareSize + a_Columns[k].m_Z / m_SquareSize;
        a_Biomes[k] = m_BiomeList[((square % m_BiomeCount) + m_BiomeCount) % m_BiomeCount];
    }
}
