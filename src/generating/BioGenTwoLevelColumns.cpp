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
