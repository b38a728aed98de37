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
