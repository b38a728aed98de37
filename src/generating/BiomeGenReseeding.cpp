// Re-seeding the generators: each takes the seed-derived members of a generator freshly built for the
// new seed, so that the seed offsets stay written once, in the constructors, and keeps its settings.

#include "generating/BioGenCheckerboard.h"
#include "generating/BioGenConstant.h"
#include "generating/BioGenDistortedVoronoi.h"
#include "generating/BioGenMultiStepMap.h"
#include "generating/BioGenTwoLevel.h"
#include "generating/BioGenVoronoi.h"

namespace
{

/** a_Seeded's cells at a_Current's cell size; the held neighbourhood of a_Current is dropped. */
cVoronoiCellGrid ReseededCells(const cVoronoiCellGrid& a_Seeded, const cVoronoiCellGrid& a_Current)
{
    cVoronoiCellGrid cells = a_Seeded;
    cells.SetCellSize(a_Current.GetCellSize());
    return cells;
}

} // namespace

bool cBioGenConstant::Reseed(int a_Seed)
{
    (void)a_Seed; // the same biome for every seed
    return true;
}

bool cBioGenCheckerboard::Reseed(int a_Seed)
{
    (void)a_Seed; // the same squares for every seed
    return true;
}

bool cBioGenVoronoi::Reseed(int a_Seed)
{
    const cBioGenVoronoi seeded(a_Seed);
    m_CellGrid = ReseededCells(seeded.m_CellGrid, m_CellGrid);
    return true;
}

bool cBioGenDistortedVoronoi::Reseed(int a_Seed)
{
    const cBioGenDistortedVoronoi seeded(a_Seed);
    m_DistortNoise = seeded.m_DistortNoise;
    m_CellGrid = ReseededCells(seeded.m_CellGrid, m_CellGrid);
    return true;
}

bool cBioGenTwoLevel::Reseed(int a_Seed)
{
    const cBioGenTwoLevel seeded(a_Seed);
    m_LargeCells = ReseededCells(seeded.m_LargeCells, m_LargeCells);
    m_SmallCells = ReseededCells(seeded.m_SmallCells, m_SmallCells);
    m_DistortX1 = seeded.m_DistortX1;
    m_DistortX2 = seeded.m_DistortX2;
    m_DistortX3 = seeded.m_DistortX3;
    m_DistortZ1 = seeded.m_DistortZ1;
    m_DistortZ2 = seeded.m_DistortZ2;
    m_DistortZ3 = seeded.m_DistortZ3;
    return true;
}

bool cBioGenMultiStepMap::Reseed(int a_Seed)
{
    const cBioGenMultiStepMap seeded(a_Seed);
    m_Noise1 = seeded.m_Noise1;
    m_Noise2 = seeded.m_Noise2;
    m_Noise3 = seeded.m_Noise3;
    m_Noise4 = seeded.m_Noise4;
    m_Noise5 = seeded.m_Noise5;
    m_Noise6 = seeded.m_Noise6;
    return true;
}
