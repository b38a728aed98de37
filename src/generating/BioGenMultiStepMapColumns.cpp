#include "generating/BioGenMultiStepMap.h"

#include "generating/ColumnNodes.h"
#include "generating/DistortionColumns.h"
#include "generating/MultiStepMapShared.h"
#include "generating/PositionCache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

/**
 * The temperature and humidity noise of single columns, interpolated from the nodes of the
 * column's chunk exactly as the chunk's grids are: the grid's rows are Z offsets and it is filled
 * along the rows first, so along Z first, then along X. Keeps recent nodes.
 */
template <typename tNodeFunction>
class cColumnClimate
{
public:
    explicit cColumnClimate(tNodeFunction a_NodeAt) : m_NodeAt(std::move(a_NodeAt)) {}

    /** The interpolated noise sums of block column (a_X, a_Z), before scaling into levels. */
    void At(int a_X, int a_Z, double& a_Temperature, double& a_Humidity)
    {
        const sNode sums = InterpolateColumnFromNodes<ClimateNodeSpacing, eFirstAxis::Z>(
            a_X, a_Z, [this](int a_NodeX, int a_NodeZ) { return Node(a_NodeX, a_NodeZ); },
            [](const sNode& a_First, const sNode& a_Last, int a_Step)
            {
                return sNode{InterpolateClimateNodes(a_First.m_Temperature, a_Last.m_Temperature, a_Step),
                             InterpolateClimateNodes(a_First.m_Humidity, a_Last.m_Humidity, a_Step)};
            });
        a_Temperature = sums.m_Temperature;
        a_Humidity = sums.m_Humidity;
    }

private:
    struct sNode
    {
        double m_Temperature;
        double m_Humidity;
    };

    const sNode& Node(int a_X, int a_Z)
    {
        return m_Nodes.Get(a_X, a_Z,
                           [this](int a_NodeX, int a_NodeZ, sNode& a_Node)
                           { m_NodeAt(a_NodeX, a_NodeZ, a_Node.m_Temperature, a_Node.m_Humidity); });
    }

    tNodeFunction m_NodeAt;
    // Node coordinates are multiples of the node spacing, 8.
    cPositionCache<sNode, 5, 3> m_Nodes;
};

template <typename tNodeFunction>
cColumnClimate<tNodeFunction> MakeColumnClimate(tNodeFunction a_NodeAt)
{
    return cColumnClimate<tNodeFunction>(std::move(a_NodeAt));
}

/** The last steps for a column whose ocean cells gave a_Biome: undecided land where a_IsRiver() holds
becomes River, then water and the land still undecided take what the noise sums from
a_ClimateAt(temperature, humidity) make of them. */
template <typename tIsRiver, typename tClimateAt>
BiomeType RiverAndClimateBiome(BiomeType a_Biome, tIsRiver&& a_IsRiver, tClimateAt&& a_ClimateAt)
{
    if ((a_Biome == NoBiome) && a_IsRiver())
    {
        a_Biome = biRiver;
    }
    // Mushroom biomes and the Plains fallback do not depend on the climate.
    if ((a_Biome == NoBiome) || (a_Biome == biOcean) || (a_Biome == biRiver))
    {
        double temperature = 0;
        double humidity = 0;
        a_ClimateAt(temperature, humidity);
        a_Biome = MultiStepClimate::ClimateColumnBiome(a_Biome, temperature, humidity);
    }
    return a_Biome;
}

/**
 * The river noise of the columns of a grid tile, evaluated with the noise's grid form a block of
 * 16 x 16 columns at a time, for the blocks where some column needs it (its arguments depend on one
 * coordinate each, so a block's columns form a grid of noise arguments). Even where the columns lie
 * too far apart to share lattice lines, the grid form's loops over a block cost less than the
 * single samples of its land columns.
 */
class cGridRivers
{
public:
    cGridRivers(const cOctaveSum<cOctaveNoise2D>& a_Noise, const cQuotientArgs& a_Args)
        : m_Noise(a_Noise), m_Args(a_Args)
    {
    }

    /** Forgets the blocks of the previous tile. */
    void Start(int a_X0, int a_Z0, int a_Step, const sGridTile& a_Tile)
    {
        m_X0 = a_X0;
        m_Z0 = a_Z0;
        m_Step = a_Step;
        m_Tile = a_Tile;
        m_Have.fill(false);
    }

    /** The river noise sum of tile column (a_I, a_J). */
    double At(int a_I, int a_J)
    {
        const int blockI = a_I / BlockSide;
        const int blockJ = a_J / BlockSide;
        const int block = blockI + BlocksPerSide * blockJ;
        if (!m_Have[block])
        {
            Evaluate(blockI, blockJ, m_Values[block]);
            m_Have[block] = true;
        }
        return m_Values[block][(a_I % BlockSide) + BlockSide * (a_J % BlockSide)];
    }

    /** Most columns along each side of a tile. */
    static constexpr int MaxTileSide = 64;

private:
    static constexpr int BlockSide = 16;
    static constexpr int BlocksPerSide = MaxTileSide / BlockSide;

    void Evaluate(int a_BlockI, int a_BlockJ, std::array<double, BlockSide * BlockSide>& a_Values) const
    {
        const int firstI = BlockSide * a_BlockI;
        const int firstJ = BlockSide * a_BlockJ;
        const int countX = std::min(BlockSide, m_Tile.m_Width - firstI);
        const int countZ = std::min(BlockSide, m_Tile.m_Height - firstJ);
        int xs[BlockSide];
        int zs[BlockSide];
        for (int k = 0; k < countX; k++)
        {
            xs[k] = GridCoord(m_X0, m_Tile.m_FirstI + firstI + k, m_Step);
        }
        for (int k = 0; k < countZ; k++)
        {
            zs[k] = GridCoord(m_Z0, m_Tile.m_FirstJ + firstJ + k, m_Step);
        }
        double sums[BlockSide * BlockSide];
        m_Noise.Grid(cOctaveGridAxes(m_Args, xs, countX, zs, countZ), sums);
        for (int b = 0; b < countZ; b++)
        {
            for (int a = 0; a < countX; a++)
            {
                a_Values[a + BlockSide * b] = sums[a + countX * b];
            }
        }
    }

    const cOctaveSum<cOctaveNoise2D>& m_Noise;
    const cQuotientArgs m_Args;
    int m_X0 = 0;
    int m_Z0 = 0;
    int m_Step = 1;
    sGridTile m_Tile{};
    std::array<bool, BlocksPerSide * BlocksPerSide> m_Have{};
    std::array<std::array<double, BlockSide * BlockSide>, BlocksPerSide * BlocksPerSide> m_Values;
};

/**
 * The mushroom islands of a window of tSpan x tSpan ocean cells, from its rows of ocean bits (bit j
 * of row i: cell (i, j) is ocean), marked as the chunk's scan marks them: in row order, an inner cell
 * whose 3 x 3 cells were all ocean becomes an island unless a neighbour scanned before it,
 * (i - 1, j - 1 .. j + 1) or (i, j - 1), has just become one; the other neighbours are still ocean
 * when it is examined. Bit j of row i of the result: cell (i, j) becomes an island.
 */
template <int tSpan>
std::array<std::uint32_t, tSpan> IslandBits(const std::array<std::uint32_t, tSpan>& a_Ocean)
{
    constexpr std::uint32_t InnerColumns = ((1u << (tSpan - 1)) - 1) & ~1u;
    std::array<std::uint32_t, tSpan> marked{};
    for (int i = 1; i < tSpan - 1; i++)
    {
        const std::uint32_t wide = a_Ocean[i - 1] & a_Ocean[i] & a_Ocean[i + 1];
        const std::uint32_t candidates = wide & (wide << 1) & (wide >> 1) & InnerColumns;
        for (int j = 1; j < tSpan - 1; j++)
        {
            if ((candidates & (1u << j)) == 0)
            {
                continue;
            }
            const bool markedBefore =
                ((marked[i - 1] & (7u << (j - 1))) != 0) || ((marked[i] & (1u << (j - 1))) != 0);
            if (!markedBefore)
            {
                marked[i] |= 1u << j;
            }
        }
    }
    return marked;
}

/** Turns the inner cells of a window's kinds that a_Marked (bits as IslandBits gives them) marks into
mushroom islands. */
template <int tSpan>
void MarkIslandKinds(const std::array<std::uint32_t, tSpan>& a_Marked,
                     std::array<BiomeType, tSpan * tSpan>& a_Kinds)
{
    for (int i = 1; i < tSpan - 1; i++)
    {
        for (int j = 1; j < tSpan - 1; j++)
        {
            if ((a_Marked[i] & (1u << j)) != 0)
            {
                a_Kinds[tSpan * i + j] = biMushroomIsland;
            }
        }
    }
}

} // namespace

/**
 * The ocean cells of a column's chunk, exactly as the chunk computes them in its own 9 x 9 window
 * and marks mushroom islands in it in place. The windows of neighbouring chunks share most of
 * their cells, so single cells are kept in a cache, and the marking runs on rows of bits.
 */
class cBioGenMultiStepMap::cColumnOceanCells
{
public:
    explicit cColumnOceanCells(const cBioGenMultiStepMap& a_Generator) : m_Generator(a_Generator) {}

    /** The window of the chunk whose first block is (a_OriginX, a_OriginZ). */
    const sOceanCells& ForChunk(int a_OriginX, int a_OriginZ)
    {
        const int cellX = a_OriginX / m_Generator.m_OceanCellSize;
        const int cellZ = a_OriginZ / m_Generator.m_OceanCellSize;
        if (m_HaveWindow && (cellX == m_WindowX) && (cellZ == m_WindowZ))
        {
            return m_Cells;
        }
        if (!m_HaveWindow)
        {
            // The first window, with the thresholds that every window shares, the chunk's own way.
            m_Generator.ComputeOceanCells(cellX, cellZ, m_Cells);
            KeepRawWindow();
            MarkMushroomIslands(m_Cells);
        }
        else
        {
            GatherWindow(cellX, cellZ);
        }
        m_HaveWindow = true;
        m_WindowX = cellX;
        m_WindowZ = cellZ;
        return m_Cells;
    }

private:
    static constexpr int Span = sOceanCells::Span;
    struct sCell
    {
        int m_PointX;
        int m_PointZ;
        BiomeType m_Kind;
    };

    /** Fills the window around cell (a_CellX, a_CellZ) from single cells and marks its islands.
    A window one to eight cells along X from the held one keeps the rows of cells they share. */
    void GatherWindow(int a_CellX, int a_CellZ)
    {
        const int shift = WrapSub(a_CellX, m_WindowX);
        int firstNew = 0;
        if ((a_CellZ == m_WindowZ) && (shift > 0) && (shift < Span))
        {
            firstNew = Span - shift;
            const int kept = Span * firstNew;
            std::copy(m_Cells.m_PointX.begin() + Span * shift, m_Cells.m_PointX.end(),
                      m_Cells.m_PointX.begin());
            std::copy(m_Cells.m_PointZ.begin() + Span * shift, m_Cells.m_PointZ.end(),
                      m_Cells.m_PointZ.begin());
            std::copy(m_RawKind.begin() + Span * shift, m_RawKind.end(), m_RawKind.begin());
            std::copy(m_Ocean.begin() + shift, m_Ocean.end(), m_Ocean.begin());
            std::copy(m_RawKind.begin(), m_RawKind.begin() + kept, m_Cells.m_Kind.begin());
        }
        // Bit j of row i: cell (i, j) is ocean.
        for (int i = firstNew; i < Span; i++)
        {
            m_Ocean[i] = 0;
            for (int j = 0; j < Span; j++)
            {
                const sCell& cell = Cell(WrapAdd(a_CellX, i - Span / 2), WrapAdd(a_CellZ, j - Span / 2));
                const int index = Span * i + j;
                m_Cells.m_PointX[index] = cell.m_PointX;
                m_Cells.m_PointZ[index] = cell.m_PointZ;
                m_Cells.m_Kind[index] = cell.m_Kind;
                m_RawKind[index] = cell.m_Kind;
                m_Ocean[i] |= (cell.m_Kind == biOcean) ? (1u << j) : 0u;
            }
        }
        MarkIslandBits(m_Ocean);
        m_Cells.m_CellX = a_CellX;
        m_Cells.m_CellZ = a_CellZ;
    }

    /** Keeps the kinds before marking and the ocean rows of the window just computed. */
    void KeepRawWindow()
    {
        for (int i = 0; i < Span; i++)
        {
            m_Ocean[i] = 0;
            for (int j = 0; j < Span; j++)
            {
                m_Ocean[i] |= (m_Cells.m_Kind[Span * i + j] == biOcean) ? (1u << j) : 0u;
            }
        }
        m_RawKind = m_Cells.m_Kind;
    }

    /** Marks the islands of the window from its rows of ocean bits. */
    void MarkIslandBits(const std::array<std::uint32_t, Span>& a_Ocean)
    {
        MarkIslandKinds<Span>(IslandBits<Span>(a_Ocean), m_Cells.m_Kind);
    }

    /** Cell (a_CellX, a_CellZ), from the cache or computed into it. */
    const sCell& Cell(int a_CellX, int a_CellZ)
    {
        return m_Cache.Get(
            a_CellX, a_CellZ,
            [this](int a_X, int a_Z, sCell& a_Cell)
            { m_Generator.ComputeOceanCell(a_X, a_Z, a_Cell.m_PointX, a_Cell.m_PointZ, a_Cell.m_Kind); });
    }

    const cBioGenMultiStepMap& m_Generator;
    sOceanCells m_Cells;
    // The window's kinds before islands were marked, and its rows of ocean bits.
    std::array<BiomeType, Span * Span> m_RawKind;
    std::array<std::uint32_t, Span> m_Ocean;
    bool m_HaveWindow = false;
    int m_WindowX = 0;
    int m_WindowZ = 0;
    cPositionCache<sCell, 10> m_Cache;
};

void cBioGenMultiStepMap::sOceanCellsDeleter::operator()(cColumnOceanCells* a_Cells) const
{
    delete a_Cells;
}

/**
 * The ocean cells of the windows of a band of a grid tile, one lattice of cells for all of them: the
 * windows of neighbouring columns overlap, so each cell is computed once, and a window is read in
 * place. A window's cells along X are the same for every row and those along Z the same for every
 * column, so the lattice is the cells along X that some column's window holds times those along Z
 * of the band's rows: at most the cells of every window, where the windows lie apart. The mushroom
 * islands depend on the window (its scan marks them from its own corner), so they are marked only
 * where a column's nearest cell is an ocean cell that could be one.
 */
class cBioGenMultiStepMap::cOceanCellLattice
{
public:
    explicit cOceanCellLattice(const cBioGenMultiStepMap& a_Generator) : m_Generator(a_Generator) {}

    /** Most cells of a lattice; the cells of a tile's columns' windows along X times those of one
    window along Z always fit. */
    static constexpr int MaxCells = 1 << 16;

    /** The cells along an axis of the windows centred on a_Windows[0 .. a_Count), which never decrease. */
    static int CellsOf(const int* a_Windows, int a_Count)
    {
        int cells = Span;
        for (int k = 1; k < a_Count; k++)
        {
            cells += std::min(Span, a_Windows[k] - a_Windows[k - 1]);
        }
        return cells;
    }

    /** How many rows, with windows a_Windows[0 .. a_Count), one band takes where the windows along X
    hold a_SideX cells: as many as fit, but at least the first a_Least, which share their window. */
    static int BandRows(int a_SideX, const int* a_Windows, int a_Least, int a_Count)
    {
        int rows = a_Least;
        while ((rows < a_Count) && (a_SideX * CellsOf(a_Windows, rows + 1) <= MaxCells))
        {
            rows++;
        }
        return rows;
    }

    /** Takes the windows of the tile's columns, a_Windows[0 .. a_Count) centred on cells that never
    decrease. */
    void SetColumns(const int* a_Windows, int a_Count) { m_X.Set(a_Windows, a_Count); }

    /** Computes the cells of the windows of the columns on the rows of a band, whose windows along Z
    are a_Windows[0 .. a_Count) (never decreasing); row 0 of the lattice is the band's first. */
    void Build(const int* a_Windows, int a_Count)
    {
        m_Z.Set(a_Windows, a_Count);
        const int sideX = static_cast<int>(m_X.m_Cells.size());
        const std::size_t side = m_Z.m_Cells.size();
        const std::size_t cells = static_cast<std::size_t>(sideX) * side;
        m_PointX.resize(cells);
        m_PointZ.resize(cells);
        m_Kind.resize(cells);
        for (int a = 0; a < sideX; a++)
        {
            const std::size_t row = Index(a, 0);
            m_Generator.ComputeOceanCellRow(m_X.m_Cells[a], m_Z.m_Cells.data(), static_cast<int>(side),
                                            &m_PointX[row], &m_PointZ[row], &m_Kind[row]);
        }
        // The cells whose 3 x 3 cells are all ocean, the only ones a window can mark: ocean along X
        // with both neighbours, then along Z, in loops over bytes without branches. Where the cells
        // of the lattice skip cells, a cell beside the gap is no window's inner cell, and what is
        // found for it is never read.
        m_Ocean.resize(cells);
        m_Scratch.assign(cells, 0);
        m_WideOcean.assign(cells, 0);
        std::uint8_t* const ocean = m_Ocean.data();
        for (std::size_t k = 0; k < cells; k++)
        {
            ocean[k] = (m_Kind[k] == biOcean) ? 1 : 0;
        }
        std::uint8_t* const wideAlongX = m_Scratch.data();
        std::uint8_t* const wide = m_WideOcean.data();
        for (int a = 1; a + 1 < sideX; a++)
        {
            const std::uint8_t* const before = ocean + Index(a - 1, 0);
            std::uint8_t* const along = wideAlongX + Index(a, 0);
            for (std::size_t b = 0; b < side; b++)
            {
                along[b] = before[b] & before[b + side] & before[b + 2 * side];
            }
            std::uint8_t* const out = wide + Index(a, 0);
            for (std::size_t b = 1; b + 1 < side; b++)
            {
                out[b] = along[b - 1] & along[b] & along[b + 1];
            }
        }
        m_Generator.SetOceanWindow(0, 0, m_Window);
    }

    /** The window of tile column a_I on band row a_J, copied out with its mushroom islands marked. */
    void FillWindow(int a_I, int a_J, sOceanCells& a_Cells) const
    {
        a_Cells.m_IslandLimit = m_Window.m_IslandLimit;
        a_Cells.m_ShoreLimit = m_Window.m_ShoreLimit;
        a_Cells.m_SearchStart = m_Window.m_SearchStart;
        a_Cells.m_CellSize = m_Window.m_CellSize;
        a_Cells.m_CellX = m_X.m_Centre[a_I];
        a_Cells.m_CellZ = m_Z.m_Centre[a_J];
        const std::size_t corner = Corner(a_I, a_J);
        for (int i = 0; i < Span; i++)
        {
            const std::size_t row = corner + SideZ() * i;
            std::copy_n(&m_PointX[row], Span, &a_Cells.m_PointX[Span * i]);
            std::copy_n(&m_PointZ[row], Span, &a_Cells.m_PointZ[Span * i]);
            std::copy_n(&m_Kind[row], Span, &a_Cells.m_Kind[Span * i]);
        }
        MarkIslandKinds<Span>(IslandBits<Span>(OceanRows(corner)), a_Cells.m_Kind);
    }

    /** NearestCellBiome at (a_X, a_Z) in the window of tile column a_I on band row a_J. */
    BiomeType NearestCellBiome(int a_I, int a_J, int a_X, int a_Z) const
    {
        const std::size_t corner = Corner(a_I, a_J);
        const int* pointsX = &m_PointX[corner];
        const int* pointsZ = &m_PointZ[corner];
        const std::size_t side = SideZ();
        const sNearestOceanCell nearest = FindNearestOceanCell<Span>(
            a_X, a_Z, m_X.m_Centre[a_I], m_Z.m_Centre[a_J], m_Window.m_CellSize, m_Window.m_SearchStart,
            [pointsX, pointsZ, side](int a_CellI, int a_CellJ, int& a_PointX, int& a_PointZ)
            {
                const std::size_t cell =
                    side * static_cast<std::size_t>(a_CellI) + static_cast<std::size_t>(a_CellJ);
                a_PointX = pointsX[cell];
                a_PointZ = pointsZ[cell];
            });
        if (nearest.m_Cell < 0)
        {
            return biPlains;
        }
        const int i = nearest.m_Cell / Span;
        const int j = nearest.m_Cell % Span;
        const std::size_t cell = corner + side * static_cast<std::size_t>(i) + static_cast<std::size_t>(j);
        BiomeType kind = m_Kind[cell];
        if ((m_WideOcean[cell] != 0) && ((IslandBits<Span>(OceanRows(corner))[i] & (1u << j)) != 0))
        {
            kind = biMushroomIsland;
        }
        return OceanCellBiome(m_Window, kind, nearest.m_Distance);
    }

private:
    static constexpr int Span = sOceanCells::Span;
    static constexpr int Reach = Span / 2;
    static constexpr int MaxWindows = cGridDistortion<cOceanDistortion>::MaxTileSide;

    /** The cells along one axis that the windows of a tile's columns (or rows) hold, in order, and
    where each window's first cell is among them. */
    struct sAxis
    {
        std::vector<int> m_Cells;
        std::array<int, MaxWindows> m_First;
        std::array<int, MaxWindows> m_Centre;

        void Set(const int* a_Windows, int a_Count)
        {
            // Cells lie within half the int range of zero: the window's cells do not overflow.
            m_Cells.clear();
            for (int k = 0; k < a_Count; k++)
            {
                const int last = a_Windows[k] + Reach;
                const int first = m_Cells.empty() ? a_Windows[k] - Reach
                                                  : std::max(a_Windows[k] - Reach, m_Cells.back() + 1);
                for (int cell = first; cell <= last; cell++)
                {
                    m_Cells.push_back(cell);
                }
                // The windows never decrease, so this one's cells are the latest Span.
                m_First[k] = static_cast<int>(m_Cells.size()) - Span;
                m_Centre[k] = a_Windows[k];
            }
        }
    };

    std::size_t SideZ() const { return m_Z.m_Cells.size(); }

    /** The index of lattice cell (a, b), a along X. */
    std::size_t Index(int a_A, int a_B) const
    {
        return SideZ() * static_cast<std::size_t>(a_A) + static_cast<std::size_t>(a_B);
    }

    /** The index of the first cell of the window of tile column a_I on band row a_J. */
    std::size_t Corner(int a_I, int a_J) const { return Index(m_X.m_First[a_I], m_Z.m_First[a_J]); }

    /** The rows of ocean bits of the window whose first cell is a_Corner. */
    std::array<std::uint32_t, Span> OceanRows(std::size_t a_Corner) const
    {
        std::array<std::uint32_t, Span> rows{};
        for (int i = 0; i < Span; i++)
        {
            const std::uint8_t* ocean = &m_Ocean[a_Corner + SideZ() * i];
            for (int j = 0; j < Span; j++)
            {
                rows[i] |= static_cast<std::uint32_t>(ocean[j]) << j;
            }
        }
        return rows;
    }

    const cBioGenMultiStepMap& m_Generator;
    sAxis m_X;
    sAxis m_Z;
    // Cell (m_X.m_Cells[a], m_Z.m_Cells[b]) at Index(a, b): its point and its kind before marking,
    // whether it is ocean, and whether it and its eight neighbours are.
    std::vector<int> m_PointX;
    std::vector<int> m_PointZ;
    std::vector<BiomeType> m_Kind;
    std::vector<std::uint8_t> m_Ocean;
    std::vector<std::uint8_t> m_WideOcean;
    // Cells that are ocean with both neighbours along X.
    std::vector<std::uint8_t> m_Scratch;
    // The limits and the cell size that every window shares.
    sOceanCells m_Window{};
};

void cBioGenMultiStepMap::sOceanCellsDeleter::operator()(cOceanCellLattice* a_Lattice) const
{
    delete a_Lattice;
}

void cBioGenMultiStepMap::ForgetGridOceanCells()
{
    m_GridOceanCells.reset();
    m_GridCellLattice.reset();
}

void cBioGenMultiStepMap::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count,
                                          BiomeType* a_Biomes)
{
    cColumnDistortion<cOceanDistortion> distortion(m_OceanDistortion);
    distortion.Prefetch(a_Columns, a_Count);
    auto climate = MakeColumnClimate([this](int a_X, int a_Z, double& a_Temperature, double& a_Humidity)
                                     { ClimateNoiseAt(a_X, a_Z, a_Temperature, a_Humidity); });

    cColumnOceanCells oceanCells(*this);
    for (std::size_t k = 0; k < a_Count; k++)
    {
        const int blockX = a_Columns[k].m_X;
        const int blockZ = a_Columns[k].m_Z;
        const sOceanCells& cells = oceanCells.ForChunk(ChunkOrigin(blockX), ChunkOrigin(blockZ));

        int distortedX = 0;
        int distortedZ = 0;
        distortion.Distort(blockX, blockZ, distortedX, distortedZ);
        a_Biomes[k] = RiverAndClimateBiome(
            NearestCellBiome(cells, distortedX, distortedZ), [&] { return IsRiverAt(blockX, blockZ); },
            [&](double& a_Temperature, double& a_Humidity)
            { climate.At(blockX, blockZ, a_Temperature, a_Humidity); });
    }
}

bool cBioGenMultiStepMap::IsRiverAt(int a_X, int a_Z) const
{
    return IsRiver(m_RiverNoise.At(m_RiverArgs(a_X), m_RiverArgs(a_Z)));
}

void cBioGenMultiStepMap::ClimateNoiseAt(int a_X, int a_Z, double& a_Temperature, double& a_Humidity) const
{
    const sOctaveArgs a = m_ClimateArgs(a_X);
    const sOctaveArgs b = m_ClimateArgs(a_Z);
    a_Temperature = m_TemperatureNoise.At(a, b);
    a_Humidity = m_HumidityNoise.At(a, b);
}

/**
 * GenerateGrid on one tile at a time: the tile's noise evaluated together, then the nearest ocean
 * cells of its columns, one block of columns that share their ocean window at a time, and last the
 * rivers and the climate of the columns that are left undecided.
 */
class cBioGenMultiStepMap::cGridTileBiomes
{
public:
    /** Most columns along each side of a tile. */
    static constexpr int Side = cGridDistortion<cOceanDistortion>::MaxTileSide;

    cGridTileBiomes(cBioGenMultiStepMap& a_Generator, int a_X0, int a_Z0, int a_Step, int a_Width,
                    BiomeType* a_Out)
        : m_Generator(a_Generator), m_OceanCells(*a_Generator.m_GridOceanCells),
          m_Lattice(*a_Generator.m_GridCellLattice),
          m_Rivers(a_Generator.m_RiverNoise, a_Generator.m_RiverArgs), m_X0(a_X0), m_Z0(a_Z0), m_Step(a_Step),
          m_Width(a_Width), m_Out(a_Out)
    {
        static_assert(cGridRivers::MaxTileSide == Side, "the rivers' blocks cover a tile");
    }

    /** Writes the biomes of the tile's columns. */
    void Generate(const sGridTile& a_Tile)
    {
        m_Tile = a_Tile;
        m_TileOut = m_Out + GridIndex(a_Tile.m_FirstI, a_Tile.m_FirstJ, m_Width);
        EvaluateNoise();
        PlaceWindows();
        FindNearestCells();
        AddRiversAndClimate();
    }

private:
    // Smaller blocks search each column on its own: selecting the candidates costs about as much.
    static constexpr int MinRunForSharedSearch = 16;
    // Tiles of fewer columns gather their windows from the cache of single cells.
    static constexpr int MinLatticeColumns = 16;

    /** The tile's columns m_FirstI .. m_EndI - 1 on its rows m_FirstJ .. m_EndJ - 1, which share
    their ocean window. */
    struct sWindowBlock
    {
        int m_FirstI;
        int m_EndI;
        int m_FirstJ;
        int m_EndJ;

        int Width() const { return m_EndI - m_FirstI; }
        int Count() const { return Width() * (m_EndJ - m_FirstJ); }
    };

    /** The distorted positions, the climate nodes and (on demand) the river noise of the tile. */
    void EvaluateNoise()
    {
        m_Generator.m_GridDistortion.TilePositions(m_Generator.m_OceanDistortion, m_X0, m_Z0, m_Step, m_Tile,
                                                   m_DistortedX, m_DistortedZ);
        const cBioGenMultiStepMap& generator = m_Generator;
        m_Generator.m_GridClimate.Build(m_X0, m_Z0, m_Step, m_Tile,
                                        [&generator](const int* a_Xs, int a_CountX, const int* a_Zs,
                                                     int a_CountZ, double* a_Temperature, double* a_Humidity)
                                        {
                                            const cOctaveGridAxes axes(generator.m_ClimateArgs, a_Xs,
                                                                       a_CountX, a_Zs, a_CountZ);
                                            generator.m_TemperatureNoise.Grid(axes, a_Temperature);
                                            generator.m_HumidityNoise.Grid(axes, a_Humidity);
                                        });
        m_Rivers.Start(m_X0, m_Z0, m_Step, m_Tile);
    }

    /** The ocean window of every column and row of the tile, and where their cells come from. */
    void PlaceWindows()
    {
        const bool ascendingX = WindowsOf(m_X0, m_Tile.m_FirstI, m_Tile.m_Width, m_WindowX);
        const bool ascendingZ = WindowsOf(m_Z0, m_Tile.m_FirstJ, m_Tile.m_Height, m_WindowZ);
        // Small tiles keep to the cache, whose cells a neighbouring call may use again.
        m_UseLattice = ascendingX && ascendingZ && (m_Tile.m_Width * m_Tile.m_Height >= MinLatticeColumns);
        m_BandFirst = 0;
        m_BandEnd = 0;
        if (m_UseLattice)
        {
            m_Lattice.SetColumns(m_WindowX, m_Tile.m_Width);
            m_LatticeSideX = cOceanCellLattice::CellsOf(m_WindowX, m_Tile.m_Width);
        }
    }

    /** The windows (their centre cells) of an axis into a_Windows, and whether they never decrease (no
    wrap), so that a lattice holds them. */
    bool WindowsOf(int a_Origin, int a_First, int a_Count, int* a_Windows) const
    {
        bool ascending = true;
        for (int k = 0; k < a_Count; k++)
        {
            a_Windows[k] =
                ChunkOrigin(GridCoord(a_Origin, a_First + k, m_Step)) / m_Generator.m_OceanCellSize;
            ascending = ascending && ((k == 0) || (a_Windows[k - 1] <= a_Windows[k]));
        }
        return ascending;
    }

    /** The end of the run of equal windows a_Windows[a_First ..], at most a_Count. */
    static int RunEnd(const int* a_Windows, int a_First, int a_Count)
    {
        int end = a_First + 1;
        while ((end < a_Count) && (a_Windows[end] == a_Windows[a_First]))
        {
            end++;
        }
        return end;
    }

    /** The biome of every column's nearest ocean cell (NoBiome for undecided land), block by block. */
    void FindNearestCells()
    {
        sWindowBlock block{};
        for (block.m_FirstJ = 0; block.m_FirstJ < m_Tile.m_Height; block.m_FirstJ = block.m_EndJ)
        {
            block.m_EndJ = RunEnd(m_WindowZ, block.m_FirstJ, m_Tile.m_Height);
            if (m_UseLattice && (block.m_EndJ > m_BandEnd))
            {
                BuildBand(block.m_FirstJ, block.m_EndJ);
            }
            for (block.m_FirstI = 0; block.m_FirstI < m_Tile.m_Width; block.m_FirstI = block.m_EndI)
            {
                block.m_EndI = RunEnd(m_WindowX, block.m_FirstI, m_Tile.m_Width);
                FindNearestCellsOf(block);
            }
        }
    }

    /** Computes the lattice of the band that starts with rows a_FirstRow .. a_EndRow - 1, which share
    their window, and takes as many rows after them as the lattice holds. */
    void BuildBand(int a_FirstRow, int a_EndRow)
    {
        m_BandFirst = a_FirstRow;
        m_BandEnd =
            a_FirstRow + cOceanCellLattice::BandRows(m_LatticeSideX, m_WindowZ + a_FirstRow,
                                                     a_EndRow - a_FirstRow, m_Tile.m_Height - a_FirstRow);
        m_Lattice.Build(m_WindowZ + m_BandFirst, m_BandEnd - m_BandFirst);
    }

    /** The nearest cells of one block, from the cache's window or the lattice's. */
    void FindNearestCellsOf(const sWindowBlock& a_Block)
    {
        const bool shared = (a_Block.Count() >= MinRunForSharedSearch);
        if (!m_UseLattice)
        {
            const int firstX = GridCoord(m_X0, m_Tile.m_FirstI + a_Block.m_FirstI, m_Step);
            const int firstZ = GridCoord(m_Z0, m_Tile.m_FirstJ + a_Block.m_FirstJ, m_Step);
            const sOceanCells& cells = m_OceanCells.ForChunk(ChunkOrigin(firstX), ChunkOrigin(firstZ));
            if (shared)
            {
                SearchTogether(a_Block, cells);
            }
            else
            {
                SearchEach(a_Block, cells);
            }
        }
        else if (shared)
        {
            m_Lattice.FillWindow(a_Block.m_FirstI, a_Block.m_FirstJ - m_BandFirst, m_Window);
            SearchTogether(a_Block, m_Window);
        }
        else
        {
            SearchEachInLattice(a_Block);
        }
    }

    /** The block's columns gathered and searched together in a_Cells. */
    void SearchTogether(const sWindowBlock& a_Block, const sOceanCells& a_Cells)
    {
        // The block's distorted positions gathered together, and their nearest cells' biomes.
        int gatheredX[Side * Side];
        int gatheredZ[Side * Side];
        BiomeType gatheredBiomes[Side * Side];
        const int width = a_Block.Width();
        int count = 0;
        for (int j = a_Block.m_FirstJ; j < a_Block.m_EndJ; j++)
        {
            const int k0 = a_Block.m_FirstI + m_Tile.m_Width * j;
            std::copy(m_DistortedX + k0, m_DistortedX + k0 + width, gatheredX + count);
            std::copy(m_DistortedZ + k0, m_DistortedZ + k0 + width, gatheredZ + count);
            count += width;
        }
        NearestCellBiomesAt(a_Cells, gatheredX, gatheredZ, count, gatheredBiomes);
        for (int j = a_Block.m_FirstJ; j < a_Block.m_EndJ; j++)
        {
            const BiomeType* const gathered = gatheredBiomes + width * (j - a_Block.m_FirstJ);
            std::copy(gathered, gathered + width, OutRow(j) + a_Block.m_FirstI);
        }
    }

    /** Each of the block's columns searched on its own in a_Cells. */
    void SearchEach(const sWindowBlock& a_Block, const sOceanCells& a_Cells)
    {
        const int tileWidth = m_Tile.m_Width;
        for (int j = a_Block.m_FirstJ; j < a_Block.m_EndJ; j++)
        {
            BiomeType* const row = OutRow(j);
            for (int i = a_Block.m_FirstI; i < a_Block.m_EndI; i++)
            {
                const int k = i + tileWidth * j;
                row[i] = NearestCellBiome(a_Cells, m_DistortedX[k], m_DistortedZ[k]);
            }
        }
    }

    /** Each of the block's columns searched on its own in the lattice, in place. */
    void SearchEachInLattice(const sWindowBlock& a_Block)
    {
        const int bandRow = a_Block.m_FirstJ - m_BandFirst;
        const int tileWidth = m_Tile.m_Width;
        for (int j = a_Block.m_FirstJ; j < a_Block.m_EndJ; j++)
        {
            BiomeType* const row = OutRow(j);
            for (int i = a_Block.m_FirstI; i < a_Block.m_EndI; i++)
            {
                const int k = i + tileWidth * j;
                row[i] =
                    m_Lattice.NearestCellBiome(a_Block.m_FirstI, bandRow, m_DistortedX[k], m_DistortedZ[k]);
            }
        }
    }

    /** Rivers on the undecided land, then the climate biomes of what is left undecided and of water. */
    void AddRiversAndClimate()
    {
        // Locals, which the stores into the output cannot change (as the searches' tile widths).
        const sGridTile tile = m_Tile;
        const cGridClimate& climate = m_Generator.m_GridClimate;
        for (int j = 0; j < tile.m_Height; j++)
        {
            BiomeType* const row = OutRow(j);
            for (int i = 0; i < tile.m_Width; i++)
            {
                row[i] = RiverAndClimateBiome(
                    row[i], [&] { return m_Generator.IsRiver(m_Rivers.At(i, j)); },
                    [&](double& a_Temperature, double& a_Humidity)
                    { climate.At(i, j, a_Temperature, a_Humidity); });
            }
        }
    }

    /** The output of the tile's row a_J. */
    BiomeType* OutRow(int a_J) const
    {
        return m_TileOut + static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(a_J);
    }

    cBioGenMultiStepMap& m_Generator;
    cColumnOceanCells& m_OceanCells;
    cOceanCellLattice& m_Lattice;
    cGridRivers m_Rivers;
    const int m_X0;
    const int m_Z0;
    const int m_Step;
    const int m_Width;
    BiomeType* const m_Out;
    sGridTile m_Tile{};
    // The output of the tile's first column.
    BiomeType* m_TileOut = nullptr;
    // The tile's distorted positions, column (i, j) at i + width * j; on cache lines for the vector
    // loops that fill them.
    alignas(64) int m_DistortedX[Side * Side];
    alignas(64) int m_DistortedZ[Side * Side];
    // The ocean window (its centre cell) of each column and row of the tile.
    int m_WindowX[Side];
    int m_WindowZ[Side];
    // Whether the windows' cells come from the lattice, which holds the tile's rows m_BandFirst ..
    // m_BandEnd - 1 and m_LatticeSideX cells along X; otherwise from the cache of single cells.
    bool m_UseLattice = false;
    int m_LatticeSideX = 0;
    int m_BandFirst = 0;
    int m_BandEnd = 0;
    // A lattice window copied out for a shared search.
    sOceanCells m_Window;
};

void cBioGenMultiStepMap::GenerateGrid(int a_X0, int a_Z0, int a_Step, int a_Width, int a_Height,
                                       BiomeType* a_Out)
{
    if (!m_GridOceanCells)
    {
        m_GridOceanCells.reset(new cColumnOceanCells(*this));
    }
    if (!m_GridCellLattice)
    {
        m_GridCellLattice.reset(new cOceanCellLattice(*this));
    }
    cGridTileBiomes tiles(*this, a_X0, a_Z0, a_Step, a_Width, a_Out);
    ForEachGridTile(a_Width, a_Height, cGridTileBiomes::Side,
                    [&tiles](const sGridTile& a_Tile) { tiles.Generate(a_Tile); });
}
