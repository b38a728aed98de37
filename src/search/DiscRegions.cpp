#include "search/DiscRegions.h"

#include "generating/ChunkCoords.h"
#include "search/SearchMath.h"

#include <algorithm>
#include <limits>

namespace search
{

namespace
{

/** A band holds about this many regions at most, so that one batch usually holds a whole band and is
walked nearest first. */
constexpr std::uint64_t MaxBandRegions = 1u << 16;

constexpr std::int64_t NoColumn = std::numeric_limits<std::int64_t>::min();

std::uint64_t absoluteDifference(std::int64_t a_A, std::int64_t a_B)
{
    return (a_A >= a_B) ? static_cast<std::uint64_t>(a_A - a_B) : static_cast<std::uint64_t>(a_B - a_A);
}

} // namespace

bool SearchDisc::fitsIntRange() const
{
    const std::int64_t radius = m_Radius;
    return (radius >= 0) && (m_CentreX - radius >= std::numeric_limits<int>::min()) &&
           (m_CentreX + radius <= std::numeric_limits<int>::max()) &&
           (m_CentreZ - radius >= std::numeric_limits<int>::min()) &&
           (m_CentreZ + radius <= std::numeric_limits<int>::max());
}

std::uint64_t SearchDisc::columnCount() const
{
    // Row by row over the candidate rows of the disc: the candidates of a row within the chord.
    const std::uint64_t radiusSquared =
        static_cast<std::uint64_t>(m_Radius) * static_cast<std::uint64_t>(m_Radius);
    const std::int64_t firstRow = ceilDiv(static_cast<std::int64_t>(m_CentreZ) - m_Radius, m_Step);
    const std::int64_t lastRow = floorDiv(static_cast<std::int64_t>(m_CentreZ) + m_Radius, m_Step);
    std::uint64_t count = 0;
    for (std::int64_t row = firstRow; row <= lastRow; ++row)
    {
        const std::uint64_t dz = absoluteDifference(row * m_Step, m_CentreZ);
        const std::int64_t halfChord = static_cast<std::int64_t>(integerSqrt(radiusSquared - dz * dz));
        const std::int64_t first = ceilDiv(static_cast<std::int64_t>(m_CentreX) - halfChord, m_Step);
        const std::int64_t last = floorDiv(static_cast<std::int64_t>(m_CentreX) + halfChord, m_Step);
        if (last >= first)
        {
            count += static_cast<std::uint64_t>(last - first + 1);
        }
    }
    return count;
}

bool DiscRegions::Axis::regionsWithin(std::uint64_t a_Distance, std::int64_t& a_Low,
                                      std::int64_t& a_High) const
{
    // Distances beyond the disc's square change nothing, and capping keeps the sums in range.
    const std::int64_t distance = static_cast<std::int64_t>(std::min<std::uint64_t>(a_Distance, 1ull << 33));
    const std::int64_t first = std::max(m_First, ceilDiv(m_Centre - distance, m_Step));
    const std::int64_t last = std::min(m_Last, floorDiv(m_Centre + distance, m_Step));
    if (first > last)
    {
        return false;
    }
    a_Low = floorDiv(first - m_Origin, m_Side);
    a_High = floorDiv(last - m_Origin, m_Side);
    return true;
}

DiscRegions::CandidateRun DiscRegions::Axis::candidates(std::int64_t a_Region) const
{
    const std::int64_t first = std::max(m_First, m_Origin + a_Region * m_Side);
    return {first, std::min(m_Last, m_Origin + a_Region * m_Side + m_Side - 1) - first + 1};
}

DiscRegions::AxisDistances DiscRegions::Axis::distances(std::int64_t a_Region) const
{
    const CandidateRun run = candidates(a_Region);
    const std::int64_t low = run.m_First * m_Step;
    const std::int64_t high = (run.m_First + run.m_Count - 1) * m_Step;
    const std::uint64_t max = std::max(absoluteDifference(low, m_Centre), absoluteDifference(high, m_Centre));
    if (m_Centre <= low)
    {
        return {absoluteDifference(low, m_Centre), max};
    }
    if (m_Centre >= high)
    {
        return {absoluteDifference(high, m_Centre), max};
    }
    // The centre lies between two candidates of the region.
    const std::int64_t below = floorDiv(m_Centre, m_Step) * m_Step;
    return {std::min(absoluteDifference(m_Centre, below), absoluteDifference(below + m_Step, m_Centre)), max};
}

DiscRegions::DiscRegions(const SearchDisc& a_Disc, int a_RegionSide, Alignment a_Alignment)
    : m_Radius(static_cast<std::uint64_t>(a_Disc.m_Radius)), m_RadiusSquared(m_Radius * m_Radius),
      m_RegionBlocks(static_cast<std::uint64_t>(a_RegionSide) * static_cast<std::uint64_t>(a_Disc.m_Step))
{
    for (Axis* axis : {&m_X, &m_Z})
    {
        axis->m_Centre = (axis == &m_X) ? a_Disc.m_CentreX : a_Disc.m_CentreZ;
        axis->m_Step = a_Disc.m_Step;
        axis->m_Side = a_RegionSide;
        axis->m_Origin = 0;
        if (a_Alignment == Alignment::Centred)
        {
            // Centred, but where the step divides a chunk's width, starting on a chunk's first
            // candidate, so that a region touches as few chunks as it can.
            const std::int64_t perChunk = (ChunkWidth % axis->m_Step == 0) ? ChunkWidth / axis->m_Step : 1;
            const std::int64_t centred =
                floorDiv(axis->m_Centre + axis->m_Step / 2, axis->m_Step) - a_RegionSide / 2;
            axis->m_Origin = floorDiv(centred + perChunk / 2, perChunk) * perChunk;
        }
        axis->m_First = ceilDiv(axis->m_Centre - a_Disc.m_Radius, axis->m_Step);
        axis->m_Last = floorDiv(axis->m_Centre + a_Disc.m_Radius, axis->m_Step);
    }
    restart(0);
}

void DiscRegions::restart(std::uint64_t a_FromDistanceSquared)
{
    // A region's columns lie within its diagonal, less than two region sides, of its nearest one.
    const std::uint64_t root = integerSqrt(a_FromDistanceSquared);
    m_Exhausted = (m_X.m_First > m_X.m_Last) || (m_Z.m_First > m_Z.m_Last);
    startBand((root > 2 * m_RegionBlocks) ? root - 2 * m_RegionBlocks : 0);
}

void DiscRegions::startBand(std::uint64_t a_Radius)
{
    if (a_Radius > m_Radius)
    {
        m_Exhausted = true;
        m_BandComplete = true;
        m_BandLow = m_BandHigh = m_RadiusSquared + 1;
        return;
    }
    // Wide bands near the centre, where they hold few regions; farther out, as wide as MaxBandRegions
    // regions allow, but never narrower than two regions, so that the rows are walked few times.
    std::uint64_t width = std::max(2 * m_RegionBlocks, a_Radius / 4);
    const std::uint64_t widest = MaxBandRegions * m_RegionBlocks * m_RegionBlocks / (7 * (a_Radius + 1));
    width = std::max(2 * m_RegionBlocks, std::min(width, widest));
    const std::uint64_t outer = std::min(a_Radius + width, m_Radius + 1);
    m_BandRadius = a_Radius;
    m_BandLow = a_Radius * a_Radius;
    m_BandHigh = std::min(outer * outer, m_RadiusSquared + 1);
    m_BandComplete = !m_Z.regionsWithin(integerSqrt(m_BandHigh - 1), m_Row, m_LastRow);
    m_NextColumn = NoColumn;
}

void DiscRegions::emit(std::int64_t a_RegionX, std::int64_t a_RegionZ,
                       std::vector<DiscRegion>& a_Regions) const
{
    DiscRegion region;
    const AxisDistances x = m_X.distances(a_RegionX);
    const AxisDistances z = m_Z.distances(a_RegionZ);
    region.m_MinDistanceSquared = x.m_Min * x.m_Min + z.m_Min * z.m_Min;
    region.m_MaxDistanceSquared = x.m_Max * x.m_Max + z.m_Max * z.m_Max;
    const CandidateRun columns = m_X.candidates(a_RegionX);
    const CandidateRun rows = m_Z.candidates(a_RegionZ);
    region.m_Grid = {static_cast<int>(columns.m_First * m_X.m_Step),
                     static_cast<int>(rows.m_First * m_Z.m_Step), static_cast<int>(m_X.m_Step),
                     static_cast<int>(columns.m_Count), static_cast<int>(rows.m_Count)};
    a_Regions.push_back(region);
}

bool DiscRegions::next(std::vector<DiscRegion>& a_Regions, std::size_t a_Limit)
{
    a_Regions.clear();
    while (!m_Exhausted && (a_Regions.size() < a_Limit))
    {
        if (m_BandComplete)
        {
            startBand(integerSqrt(m_BandHigh - 1) + 1);
            continue;
        }
        // Row by row: the regions whose least distance lies in [low, high) form, in each row, the
        // regions within the outer distance less those within the inner one: up to two runs.
        for (; m_Row <= m_LastRow; ++m_Row, m_NextColumn = NoColumn)
        {
            const std::uint64_t dz = m_Z.distances(m_Row).m_Min;
            const std::uint64_t dzSquared = dz * dz;
            std::int64_t outerLow = 0;
            std::int64_t outerHigh = -1;
            if ((dzSquared >= m_BandHigh) ||
                !m_X.regionsWithin(integerSqrt(m_BandHigh - dzSquared - 1), outerLow, outerHigh))
            {
                continue;
            }
            std::int64_t innerLow = 0;
            std::int64_t innerHigh = -1;
            const bool hasInner =
                (m_BandLow > dzSquared) &&
                m_X.regionsWithin(integerSqrt(m_BandLow - dzSquared - 1), innerLow, innerHigh);
            std::int64_t column = std::max(m_NextColumn, outerLow);
            while (column <= outerHigh)
            {
                if (hasInner && (column >= innerLow) && (column <= innerHigh))
                {
                    column = innerHigh + 1;
                    continue;
                }
                if (a_Regions.size() >= a_Limit)
                {
                    m_NextColumn = column;
                    break;
                }
                emit(column, m_Row, a_Regions);
                ++column;
            }
            if (column <= outerHigh)
            {
                break; // the batch is full; this row goes on next time
            }
        }
        if (m_Row > m_LastRow)
        {
            m_BandComplete = true;
            if (m_BandHigh > m_RadiusSquared)
            {
                m_Exhausted = true;
            }
            if (!a_Regions.empty())
            {
                break; // a batch ends with its band, so that a search stops at the band that decides it
            }
        }
    }
    std::sort(a_Regions.begin(), a_Regions.end(),
              [](const DiscRegion& a_A, const DiscRegion& a_B)
              { return a_A.m_MinDistanceSquared < a_B.m_MinDistanceSquared; });
    return !a_Regions.empty();
}

} // namespace search
