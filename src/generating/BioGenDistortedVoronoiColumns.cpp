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
    int values[Side * Side];
    // Displaced columns are searched as scattered positions, several at once; even columns a few
    // blocks apart gain more from that than from sharing a held neighbourhood of points.
    m_GridDistortion.ForEachTile(
        m_Distortion, a_X0, a_Z0, a_Step, a_Width, a_Height,
        [&](const sGridTile& a_Tile, const int* a_DistortedX, const int* a_DistortedZ, std::size_t a_Count)
        {
            m_CellGrid.GetValuesAtScattered(a_DistortedX, a_DistortedZ, a_Count, values);
            WriteTileBiomes(a_Tile, values, a_Width, a_Out);
        });
}
