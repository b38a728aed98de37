#include "generating/BioGenConstant.h"

#include <algorithm>

void cBioGenConstant::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes)
{
    (void)a_Columns;
    std::fill(a_Biomes, a_Biomes + a_Count, m_Biome);
}
