/*
 * Fills column lists and whole grids with the configured biome, whatever their positions.
 */
#include "generating/BioGenConstant.h"

#include "generating/GridCoords.h"

#include <algorithm>

void cBioGenConstant::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes)
{
    (void)a_Columns;
    std::fill(a_Biomes, a_Biomes + a_Count, m_Biome);
}

void cBioGenConstant::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height,
                                   BiomeType* a_Out)
{
    (void)a_X0;
    (void)a_Z0;
    (void)a_Step;
    // Both sides are tested because the end index is valid only for positive sizes; otherwise
    // nothing is written.
    if ((a_Width > 0) && (a_Height > 0))
    {
        std::fill(a_Out, a_Out + GridIndex(0, a_Height, a_Width), m_Biome);
    }
}
