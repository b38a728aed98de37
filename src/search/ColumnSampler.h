#pragma once

// What a search asks of a generator: the biomes of a rectangular grid of block columns.

#include "generating/BiomeDef.h"

namespace search
{

/** Columns (m_X0 + i * m_Step, m_Z0 + j * m_Step) for 0 <= i < m_Width, 0 <= j < m_Height; every
one lies in the int range. */
struct ColumnGrid
{
    int m_X0;
    int m_Z0;
    int m_Step;
    int m_Width;
    int m_Height;

    int count() const { return m_Width * m_Height; }
};

/** Gives the biomes of grids of columns, each exactly the value its chunk holds. One per thread. */
class ColumnSampler
{
public:
    /** The largest m_Width * m_Height a grid may have. */
    static constexpr int MaxGridColumns = 64 * 64;

    virtual ~ColumnSampler() = default;

    /** Writes the biome of column (i, j) of a_Grid into a_Biomes[i + j * a_Grid.m_Width]. */
    virtual void sampleGrid(const ColumnGrid& a_Grid, BiomeType* a_Biomes) = 0;
};

} // namespace search
