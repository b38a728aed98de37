/*
 * Reads one biome from the settings and fills whole chunk maps with it.
 */
#include "generating/BioGenConstant.h"

#include "support/IniFile.h"
#include "support/Logging.h"

void cBioGenConstant::GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap)
{
    (void)a_ChunkX;
    (void)a_ChunkZ;
    a_BiomeMap.fill(m_Biome);
}

void cBioGenConstant::ReadSettings(cIniFile& a_IniFile, cWarningSink& a_Warnings)
{
    const std::string text = a_IniFile.GetOrSetString("Generator", "ConstantBiome", "");
    m_Biome = BiomeFromString(text);
    // NoBiome must not stay in m_Biome, which GenerateBiomes writes to the map and PossibleBiomes
    // uses as a set position.
    if (m_Biome == NoBiome)
    {
        a_Warnings.WarnFormatted("[Generator]::ConstantBiome value \"%s\" not recognized, using \"Plains\".",
                                 text.c_str());
        m_Biome = biPlains;
    }
}
