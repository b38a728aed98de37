#include "generating/BioGenTwoLevel.h"

#include "generating/CellGridColumns.h"
#include "generating/DistortionColumns.h"

void cBioGenTwoLevel::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count, BiomeType* a_Biomes)
{
    auto distortion = MakeColumnDistortion([this](int a_X, int a_Z, int& a_DistX, int& a_DistZ)
                                           { DistortCoords(a_X, a_Z, a_DistX, a_DistZ); });
    distortion.Prefetch(a_Columns, a_Count,
                        [this](const DistortionNodeBlocks& a_Xs, const DistortionNodeBlocks& a_Zs,
                               DistortionNodeValues<int>& a_DistXs, DistortionNodeValues<int>& a_DistZs)
                        { DistortNodes(a_Xs, a_Zs, a_DistXs, a_DistZs); });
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
