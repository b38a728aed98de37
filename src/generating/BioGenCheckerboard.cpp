#include "generating/BioGenCheckerboard.h"

#include "generating/ChunkCoords.h"
#include "support/IniFile.h"

#include <algorithm>

namespace
{
constexpr int DefaultSquareSize = 64;
} // namespace

void cBioGenCheckerboard::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    for (int z = 0; z < ChunkWidth; z++)
    {
        const int squareZ = BlockCoord(a_ChunkZ, z) / m_SquareSize;
        for (int x = 0; x < ChunkWidth; x++)
        {
            // The quotients truncate toward zero, and with squares of at least 8 their sum fits;
            // the remainder is made non-negative before indexing.
            const int k = BlockCoord(a_ChunkX, x) / m_SquareSize + squareZ;
            const int index = ((k % m_BiomeCount) + m_BiomeCount) % m_BiomeCount;
            a_BiomeMap[x + ChunkWidth * z] = m_BiomeList[index];
        }
    }
}

void cBioGenCheckerboard::ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
{
    const std::string list = a_IniFile.GetOrSetString("Generator", "CheckerBoardBiomes", "");
    m_SquareSize = std::max(MinSquareSize,
                            a_IniFile.GetOrSetInt("Generator", "CheckerboardBiomeSize", DefaultSquareSize));
    ParseBiomeList(list, a_Warnings);
}
