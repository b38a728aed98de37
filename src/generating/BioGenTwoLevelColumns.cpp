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
        const int smallValue = smallCells.GetValueAt(distortedX, distortedZ, minDist1, minDist2);
        a_Biomes[k] = BiomeOfCells(largeValue, smallValue, minDist1, minDist2);
    }
}

void cBioGenTwoLevel::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height,
                                   BiomeType* a_Out)
{
    constexpr int Side = cGridDistortion<cDistortion>::MaxTileSide;
    int distortedX[Side * Side];
    int distortedZ[Side * Side];
    cColumnCellGrid largeCells(m_LargeCells);
    cColumnCellGrid smallCells(m_SmallCells);
    // The distortion moves columns by half a small cell at most.
    const bool smallFarApart = smallCells.IsFarApart(a_Step);
    ForEachGridTile(
        a_Width, a_Height, Side,
        [&](const sGridTile& a_Tile)
        {
            m_GridDistortion.TilePositions(m_Distortion, a_X0, a_Z0, a_Step, a_Tile, distortedX, distortedZ);
            for (int j = 0; j < a_Tile.m_Height; j++)
            {
                BiomeType* row = a_Out + GridIndex(a_Tile.m_FirstI, a_Tile.m_FirstJ + j, a_Width);
                for (int i = 0; i < a_Tile.m_Width; i++)
                {
                    const int k = i + a_Tile.m_Width * j;
                    const int largeValue = largeCells.GetValueAt(distortedX[k], distortedZ[k]);
                    int minDist1 = 0;
                    int minDist2 = 0;
                    const int smallValue =
                        smallFarApart
                            ? smallCells.GetValueAtFarApart(distortedX[k], distortedZ[k], minDist1, minDist2)
                            : smallCells.GetValueAt(distortedX[k], distortedZ[k], minDist1, minDist2);
                    row[i] = BiomeOfCells(largeValue, smallValue, minDist1, minDist2);
                }
            }
        });
}
