/*
 * Produces biomes for scattered columns and for regular grids by displacing each column's
 * position, looking it up in the large and the small cells, and passing the results to
 * BiomeOfCells. Scattered columns go through one at a time; grids go through in tiles, stage by
 * stage. Both depend on the cell sizes that ReadSettings sets.
 */
#include "generating/BioGenTwoLevel.h"

#include "generating/CellGridColumns.h"
#include "generating/DistortionColumns.h"

void cBioGenTwoLevel::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes)
{
    cColumnDistortion<cDistortion> distortion(m_Distortion);
    distortion.Prefetch(a_Columns, a_Count);
    cColumnCellGrid largeCells(m_LargeCells);
    cColumnCellGrid smallCells(m_SmallCells);
    for (std::size_t k = 0; k < a_Count; k++)
    {
        int distortedX = 0;
        int distortedZ = 0;
        distortion.Distort(a_Columns[k].m_X, a_Columns[k].m_Z, distortedX, distortedZ);
        const int largeValue = largeCells.GetValueAt(distortedX, distortedZ);
        int minDist1 = 0;
        int minDist2 = 0;
        // The two squared distances decide between the entry's biomes: with minDist2 at 400, a
        // minDist1 of 99 gives the inner biome and 100 the outer one.
        const int smallValue = smallCells.GetValueAt(distortedX, distortedZ, minDist1, minDist2);
        a_Biomes[k] = BiomeOfCells(largeValue, smallValue, minDist1, minDist2);
    }
}

void cBioGenTwoLevel::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height,
                                   BiomeType* a_Out)
{
    // The buffers hold the largest tile, and each tile overwrites them, so its biomes must be
    // written before the next one starts.
    constexpr int Side = cGridDistortion<cDistortion>::MaxTileSide;
    int largeValues[Side * Side];
    int smallValues[Side * Side];
    int minDist1[Side * Side];
    int minDist2[Side * Side];
    m_GridDistortion.ForEachTile(
        m_Distortion, a_X0, a_Z0, a_Step, a_Width, a_Height,
        [&](const sGridTile& a_Tile, const int* a_DistortedX, const int* a_DistortedZ, std::size_t a_Count)
        {
            // Both grids search the displaced columns as scattered positions, several at once: even
            // columns a few blocks apart gain more from that than from sharing a held neighbourhood.
            m_LargeCells.GetValuesAtScattered(a_DistortedX, a_DistortedZ, a_Count, largeValues);
            m_SmallCells.GetValuesAtScattered(a_DistortedX, a_DistortedZ, a_Count, smallValues, minDist1,
                                              minDist2);
            for (int j = 0; j < a_Tile.m_Height; j++)
            {
                // Tile rows are packed at the tile's own width, not at Side: in a tile 5 wide, row
                // 2 starts at element 10. Rows in a_Out are a_Width apart.
                const int first = a_Tile.m_Width * j;
                BiomesOfCells(largeValues + first, smallValues + first, minDist1 + first, minDist2 + first,
                              a_Tile.m_Width,
                              a_Out + GridIndex(a_Tile.m_FirstI, a_Tile.m_FirstJ + j, a_Width));
            }
        });
}
