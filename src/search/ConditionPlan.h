#pragma once

// What a seed scan works out once per condition: the regions of its disc to sample, nearest first.

#include "search/DiscRegions.h"
#include "search/SeedConditions.h"

#include <cstdint>
#include <vector>

namespace search
{

/** The regions of a condition's disc, nearest first, or the one block of "at": the same for every seed. */
struct ConditionPlan
{
    const SeedCondition* m_Condition;
    std::vector<DiscRegion> m_Regions;
    std::uint64_t m_Columns = 0; ///< candidates inside the disc
    std::uint64_t m_RadiusSquared = 0;
    std::uint64_t m_Needed = 0; ///< "covers at least", "patch": the matching columns that make it hold;
                                ///< "biomes": the distinct biomes
    ColumnGrid m_Bounds{0, 0, 1, 0, 0}; ///< "patch": the rectangle of candidates that holds the regions
    std::uint64_t m_Allowed = 0;        ///< "covers at most": the most matching columns it allows

    ConditionPlan(const SeedCondition& a_Condition, int a_Step);

private:
    void setBounds(int a_Step);
};

/** Shrinks a_Grid to the smallest rectangle of its columns that holds every one of them whose squared
distance from (a_CentreX, a_CentreZ) is at most a_RadiusSquared; false when none is. */
bool trimGridToDisc(ColumnGrid& a_Grid, std::int64_t a_CentreX, std::int64_t a_CentreZ,
                    std::uint64_t a_RadiusSquared);

} // namespace search
