#include "generating/BioGenVoronoi.h"

#include "generating/CellGridColumns.h"

void cBioGenVoronoi::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes)
{
    // A chunk looks up each of its columns on its own, so a column needs nothing of its chunk.
    cColumnCellGrid cells(m_CellGrid);
    for (std::size_t k = 0; k < a_Count; k++)
    {
        a_Biomes[k] = BiomeForCellValue(cells.GetValueAt(a_Columns[k].m_X, a_Columns[k].m_Z));
    }
}

void cBioGenVoronoi::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height, BiomeType* a_Out)
{
    constexpr int Side = cGridCellSearch::MaxTileSide;
    int values[Side * Side];
    ForEachGridTile(a_Width, a_Height, Side,
                    [&](const sGridTile& a_Tile)
                    {
                        m_GridSearch.TileValues(m_CellGrid, a_X0, a_Z0, a_Step, a_Tile, values);
                        WriteTileBiomes(a_Tile, values, a_Width, a_Out);
                    });
}
