#include "generating/BioGenDistortedVoronoi.h"

#include "generating/CellGridColumns.h"
#include "generating/DistortionColumns.h"

void cBioGenDistortedVoronoi::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count,
                                              BiomeType* a_Biomes)
{
    cColumnDistortion<cDistortion> distortion(m_Distortion);
    distortion.Prefetch(a_Columns, a_Count);
    cColumnCellGrid cells(m_CellGrid);
    for (std::size_t k = 0; k < a_Count; k++)
    {
        int distortedX = 0;
        int distortedZ = 0;
        distortion.Distort(a_Columns[k].m_X, a_Columns[k].m_Z, distortedX, distortedZ);
        a_Biomes[k] = BiomeForCellValue(cells.GetValueAt(distortedX, distortedZ));
    }
}

void cBioGenDistortedVoronoi::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height,
                                           BiomeType* a_Out)
{
    constexpr int Side = cGridDistortion<cDistortion>::MaxTileSide;
    int distortedX[Side * Side];
    int distortedZ[Side * Side];
    int values[Side * Side];
    // Displaced columns are searched as scattered positions, several at once; even columns a few
    // blocks apart gain more from that than from sharing a held neighbourhood of points.
    ForEachGridTile(a_Width, a_Height, Side,
                    [&](const sGridTile& a_Tile)
                    {
                        m_GridDistortion.TilePositions(m_Distortion, a_X0, a_Z0, a_Step, a_Tile, distortedX,
                                                       distortedZ);
                        const auto count = static_cast<std::size_t>(a_Tile.m_Width * a_Tile.m_Height);
                        m_CellGrid.GetValuesAtScattered(distortedX, distortedZ, count, values);
                        WriteTileBiomes(a_Tile, values, a_Width, a_Out);
                    });
}
