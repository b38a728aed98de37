#include "generating/BioGenMultiStepMap.h"

#include "generating/DistortionColumns.h"

#include <array>
#include <cstdint>
#include <utility>

namespace
{

// The climate grid's nodes are 8 blocks apart, and its double elements are filled as
// InterpolateGridDouble fills them.
constexpr int ClimateNodeSpacing = 8;
constexpr double ClimateStepFraction = 1.0 / ClimateNodeSpacing;

double InterpolateClimateNodes(double a_First, double a_Last, int a_Step)
{
    return a_First + ((a_Last - a_First) * a_Step) * ClimateStepFraction;
}

/** The noise argument a_Coord / a_Scale, divided in double and rounded once to float. */
float ScaledCoord(int a_Coord, double a_Scale)
{
    return static_cast<float>(a_Coord / a_Scale);
}

/**
 * The temperature and humidity noise of single columns, interpolated from the nodes of the
 * column's chunk exactly as the chunk's grids are: the grid's rows are Z offsets and it is filled
 * along the rows first, so along Z first, then along X. Keeps recent nodes.
 */
template <typename tNodeFunction>
class cColumnClimate
{
public:
    explicit cColumnClimate(tNodeFunction a_NodeAt) : m_NodeAt(std::move(a_NodeAt))
    {
        // Node coordinates are multiples of 8, so X = 1 marks an empty slot.
        for (sNode& node : m_Nodes)
        {
            node.m_X = 1;
        }
    }

    /** The interpolated noise sums of block column (a_X, a_Z), before scaling into levels. */
    void At(int a_X, int a_Z, double& a_Temperature, double& a_Humidity)
    {
        const int stepX = OffsetInChunk(a_X) % ClimateNodeSpacing;
        const int stepZ = OffsetInChunk(a_Z) % ClimateNodeSpacing;
        const int nodeX = WrapSub(a_X, stepX);
        const int nodeZ = WrapSub(a_Z, stepZ);
        double lowT = 0;
        double lowH = 0;
        AlongZ(nodeX, nodeZ, stepZ, lowT, lowH);
        if (stepX == 0)
        {
            // Elements at a node column are not touched by the second pass.
            a_Temperature = lowT;
            a_Humidity = lowH;
            return;
        }
        double highT = 0;
        double highH = 0;
        AlongZ(WrapAdd(nodeX, ClimateNodeSpacing), nodeZ, stepZ, highT, highH);
        a_Temperature = InterpolateClimateNodes(lowT, highT, stepX);
        a_Humidity = InterpolateClimateNodes(lowH, highH, stepX);
    }

private:
    struct sNode
    {
        int m_X;
        int m_Z;
        double m_Temperature;
        double m_Humidity;
    };

    static constexpr int CacheBits = 5;

    void AlongZ(int a_NodeX, int a_NodeZ, int a_StepZ, double& a_Temperature, double& a_Humidity)
    {
        const sNode& first = Node(a_NodeX, a_NodeZ);
        a_Temperature = first.m_Temperature;
        a_Humidity = first.m_Humidity;
        if (a_StepZ == 0)
        {
            return;
        }
        const sNode& last = Node(a_NodeX, WrapAdd(a_NodeZ, ClimateNodeSpacing));
        a_Temperature = InterpolateClimateNodes(a_Temperature, last.m_Temperature, a_StepZ);
        a_Humidity = InterpolateClimateNodes(a_Humidity, last.m_Humidity, a_StepZ);
    }

    const sNode& Node(int a_X, int a_Z)
    {
        const std::uint32_t key = (static_cast<std::uint32_t>(a_X) >> 3) * 0x9E3779B1u +
                                  (static_cast<std::uint32_t>(a_Z) >> 3) * 0x85EBCA77u;
        sNode& node = m_Nodes[key >> (32 - CacheBits)];
        if ((node.m_X != a_X) || (node.m_Z != a_Z))
        {
            node.m_X = a_X;
            node.m_Z = a_Z;
            m_NodeAt(a_X, a_Z, node.m_Temperature, node.m_Humidity);
        }
        return node;
    }

    tNodeFunction m_NodeAt;
    std::array<sNode, std::size_t{1} << CacheBits> m_Nodes;
};

template <typename tNodeFunction>
cColumnClimate<tNodeFunction> MakeColumnClimate(tNodeFunction a_NodeAt)
{
    return cColumnClimate<tNodeFunction>(std::move(a_NodeAt));
}

} // namespace

void cBioGenMultiStepMap::GenerateColumns(const sBlockColumn* a_Columns, std::size_t a_Count,
                                          BiomeType* a_Biomes)
{
    const int distortionScale = m_OceanCellSize / 2;
    auto distortion =
        MakeColumnDistortion([this, distortionScale](int a_X, int a_Z, int& a_DistX, int& a_DistZ)
                             { DistortCoords(a_X, a_Z, distortionScale, a_DistX, a_DistZ); });
    auto climate = MakeColumnClimate([this](int a_X, int a_Z, double& a_Temperature, double& a_Humidity)
                                     { ClimateNoiseAt(a_X, a_Z, a_Temperature, a_Humidity); });

    // The ocean cells of a chunk, marked for mushroom islands in the chunk's own window; chunks
    // whose first block lies in the same cell share them.
    sOceanCells cells;
    bool haveCells = false;
    int cellsX = 0;
    int cellsZ = 0;

    for (std::size_t k = 0; k < a_Count; k++)
    {
        const int blockX = a_Columns[k].m_X;
        const int blockZ = a_Columns[k].m_Z;
        const int cellX = ChunkOrigin(blockX) / m_OceanCellSize;
        const int cellZ = ChunkOrigin(blockZ) / m_OceanCellSize;
        if (!haveCells || (cellX != cellsX) || (cellZ != cellsZ))
        {
            ComputeOceanCells(cellX, cellZ, cells);
            MarkMushroomIslands(cells);
            haveCells = true;
            cellsX = cellX;
            cellsZ = cellZ;
        }

        int distortedX = 0;
        int distortedZ = 0;
        distortion.Distort(blockX, blockZ, distortedX, distortedZ);
        BiomeType biome = NearestCellBiome(cells, distortedX, distortedZ);
        if ((biome == NoBiome) && IsRiverAt(blockX, blockZ))
        {
            biome = biRiver;
        }
        // Mushroom biomes and the Plains fallback do not depend on the climate.
        if ((biome == NoBiome) || (biome == biOcean) || (biome == biRiver))
        {
            double temperature = 0;
            double humidity = 0;
            climate.At(blockX, blockZ, temperature, humidity);
            biome = ClimateColumnBiome(biome, temperature, humidity);
        }
        a_Biomes[k] = biome;
    }
}

bool cBioGenMultiStepMap::IsRiverAt(int a_X, int a_Z) const
{
    const double cellSize = m_RiverCellSize;
    const float a = ScaledCoord(a_X, cellSize);
    const float b = ScaledCoord(a_Z, cellSize);
    const double noise = static_cast<double>(m_Noise1.CubicNoise2D(a, b)) +
                         0.5 * m_Noise3.CubicNoise2D(2 * a, 2 * b) +
                         0.1 * m_Noise5.CubicNoise2D(8 * a, 8 * b);
    // Both comparisons are false for a NaN width, which then carves nothing.
    return (noise > 0) && (noise < m_RiverWidth);
}

void cBioGenMultiStepMap::ClimateNoiseAt(int a_X, int a_Z, double& a_Temperature, double& a_Humidity) const
{
    const double scale = m_LandBiomeSize;
    const float a = ScaledCoord(a_X, scale);
    const float b = ScaledCoord(a_Z, scale);
    a_Temperature = static_cast<double>(m_Noise1.CubicNoise2D(a, b)) +
                    0.5 * m_Noise2.CubicNoise2D(2 * a, 2 * b) + 0.1 * m_Noise3.CubicNoise2D(8 * a, 8 * b);
    a_Humidity = static_cast<double>(m_Noise4.CubicNoise2D(a, b)) +
                 0.5 * m_Noise5.CubicNoise2D(2 * a, 2 * b) + 0.1 * m_Noise6.CubicNoise2D(8 * a, 8 * b);
}
