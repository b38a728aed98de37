/*
 * Prepares the sampling work for a condition before seeds are scanned: it collects the disc's
 * regions, trims them to the circle, orders them by distance and turns the requested share or
 * amount into column counts. A condition without a disc becomes a single one-column region. Patch
 * conditions also get a rectangle around the trimmed regions, so that step has to follow the
 * trimming.
 */
#include "search/ConditionPlan.h"

#include "search/GeneratorSampler.h"
#include "search/SearchMath.h"
#include "search/SeedScan.h"

#include <algorithm>
#include <cstdint>

namespace search
{

// The plan keeps a pointer to the condition, which must outlive it and stay at the same address.
ConditionPlan::ConditionPlan(const SeedCondition& a_Condition, int a_Step) : m_Condition(&a_Condition)
{
    // No disc means no share to convert: the radius and both thresholds keep their zero defaults.
    if (!a_Condition.usesDisc())
    {
        m_Regions.push_back({0, 0, {a_Condition.m_X, a_Condition.m_Z, 1, 1, 1}});
        m_Columns = 1;
        return;
    }
    const SearchDisc disc{a_Condition.m_X, a_Condition.m_Z, a_Condition.m_Radius, a_Step};
    // Counted over the whole disc, so the shares below refer to all its candidates and not to one
    // region.
    m_Columns = disc.columnCount();
    m_RadiusSquared =
        static_cast<std::uint64_t>(a_Condition.m_Radius) * static_cast<std::uint64_t>(a_Condition.m_Radius);
    // Centred regions put the nearest columns into one region; whole chunks, where they are the
    // source, stay whole with aligned ones.
    DiscRegions walk(disc, seedRegionSide(a_Step),
                     (a_Step >= GeneratorSampler::DenseStepLimit) ? DiscRegions::Alignment::Centred
                                                                  : DiscRegions::Alignment::Multiples);
    std::vector<DiscRegion> batch;
    while (walk.next(batch, SeedScanRequest::MaxRegionsPerCondition))
    {
        m_Regions.insert(m_Regions.end(), batch.begin(), batch.end());
    }
    // Only the columns inside the disc count: each region shrinks to the rectangle that holds
    // its columns inside the disc, and one without any is left out.
    m_Regions.erase(std::remove_if(m_Regions.begin(), m_Regions.end(),
                                   [&](DiscRegion& a_Region) {
                                       return !trimGridToDisc(a_Region.m_Grid, a_Condition.m_X,
                                                              a_Condition.m_Z, m_RadiusSquared);
                                   }),
                    m_Regions.end());
    // Sorting the collected list puts the smallest minimum distance first across batches; the
    // order among equal distances is not defined.
    std::sort(m_Regions.begin(), m_Regions.end(),
              [](const DiscRegion& a_A, const DiscRegion& a_B)
              { return a_A.m_MinDistanceSquared < a_B.m_MinDistanceSquared; });
    const std::uint64_t share = static_cast<std::uint64_t>(a_Condition.m_Share);
    // "At least" rounds up and "at most" rounds down, so neither bound is loosened: a quarter of
    // 10 columns is 2.5, which gives 3 needed and 2 allowed.
    m_Needed = (share * m_Columns + SeedCondition::WholeShare - 1) / SeedCondition::WholeShare;
    m_Allowed = share * m_Columns / SeedCondition::WholeShare;
    const std::uint64_t amount = static_cast<std::uint64_t>(a_Condition.m_Amount);
    if (a_Condition.m_Kind == ConditionKind::Variety)
    {
        m_Needed = amount;
    }
    if (a_Condition.m_Kind == ConditionKind::Patch)
    {
        // A patch of n columns covers n * step^2 blocks.
        const std::uint64_t cell = static_cast<std::uint64_t>(a_Step) * static_cast<std::uint64_t>(a_Step);
        // Rounds up to whole columns: 100 blocks at step 4 need (100 + 15) / 16 = 7 columns, since
        // 6 would cover just 96.
        m_Needed = (amount + cell - 1) / cell;
        setBounds(a_Step);
    }
}

void ConditionPlan::setBounds(int a_Step)
{
    // Without regions the extremes below would keep their starting values, so the bounds stay at
    // their default of zero width and height.
    if (m_Regions.empty())
    {
        return;
    }
    std::int64_t minX = INT64_MAX;
    std::int64_t minZ = INT64_MAX;
    std::int64_t maxX = INT64_MIN;
    std::int64_t maxZ = INT64_MIN;
    for (const DiscRegion& region : m_Regions)
    {
        const ColumnGrid& grid = region.m_Grid;
        minX = std::min<std::int64_t>(minX, grid.m_X0);
        minZ = std::min<std::int64_t>(minZ, grid.m_Z0);
        // This is the region's last column, not one past it; widening before the multiplication
        // keeps the sum from overflowing int.
        maxX = std::max<std::int64_t>(maxX, grid.m_X0 + static_cast<std::int64_t>(grid.m_Width - 1) * a_Step);
        maxZ =
            std::max<std::int64_t>(maxZ, grid.m_Z0 + static_cast<std::int64_t>(grid.m_Height - 1) * a_Step);
    }
    // Both ends count, hence the + 1: from -8 to 8 at step 4 there are 16 / 4 + 1 = 5 columns.
    m_Bounds = {static_cast<int>(minX), static_cast<int>(minZ), a_Step,
                static_cast<int>((maxX - minX) / a_Step + 1), static_cast<int>((maxZ - minZ) / a_Step + 1)};
}

bool trimGridToDisc(ColumnGrid& a_Grid, std::int64_t a_CentreX, std::int64_t a_CentreZ,
                    std::uint64_t a_RadiusSquared)
{
    const std::int64_t step = a_Grid.m_Step;
    // The limits start inverted, so the first row with a hit replaces them, and lastI stays at -1
    // if there is none.
    int firstI = a_Grid.m_Width;
    int lastI = -1;
    int firstJ = a_Grid.m_Height;
    int lastJ = -1;
    for (int j = 0; j < a_Grid.m_Height; ++j)
    {
        // The row's columns inside the disc: those within the half chord of the centre.
        const std::int64_t z = static_cast<std::int64_t>(a_Grid.m_Z0) + j * step;
        const std::uint64_t dz =
            static_cast<std::uint64_t>((z >= a_CentreZ) ? (z - a_CentreZ) : (a_CentreZ - z));
        // Must come before the subtraction below, which is unsigned and would wrap for a row
        // outside the circle.
        if (dz * dz > a_RadiusSquared)
        {
            continue;
        }
        const std::int64_t halfChord = static_cast<std::int64_t>(integerSqrt(a_RadiusSquared - dz * dz));
        // Rounding inwards keeps to columns inside the chord: with origin 0, step 4, centre 10 and
        // half chord 4, the span 6 .. 14 gives indices 2 to 3, the columns at 8 and 12.
        const std::int64_t rowFirst =
            std::max<std::int64_t>(0, ceilDiv(a_CentreX - halfChord - a_Grid.m_X0, step));
        const std::int64_t rowLast =
            std::min<std::int64_t>(a_Grid.m_Width - 1, floorDiv(a_CentreX + halfChord - a_Grid.m_X0, step));
        // A row can cross the circle and still have no column in it, when the chord falls between
        // two columns or beside the grid.
        if (rowFirst > rowLast)
        {
            continue;
        }
        firstI = std::min(firstI, static_cast<int>(rowFirst));
        lastI = std::max(lastI, static_cast<int>(rowLast));
        firstJ = std::min(firstJ, j);
        lastJ = j;
    }
    // The grid is left unchanged when nothing is inside.
    if (lastI < 0)
    {
        return false;
    }
    // The origin moves by whole steps, so the remaining columns keep their positions. Corners of
    // the new rectangle may still lie outside the circle.
    a_Grid.m_X0 = static_cast<int>(static_cast<std::int64_t>(a_Grid.m_X0) + firstI * step);
    a_Grid.m_Z0 = static_cast<int>(static_cast<std::int64_t>(a_Grid.m_Z0) + firstJ * step);
    a_Grid.m_Width = lastI - firstI + 1;
    a_Grid.m_Height = lastJ - firstJ + 1;
    return true;
}

} // namespace search
