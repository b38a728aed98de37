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
