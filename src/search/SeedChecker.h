#pragma once

#include "search/ColumnSampler.h"
#include "search/ConditionPlan.h"
#include "search/GeneratorSampler.h"
#include "search/RegionCache.h"
#include "search/SeedGenerator.h"
#include "search/SeedScan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace search
{

/** One thread's checks: its generator, sampler and sampled regions, and its order of the terms of
each "and" and "or". Conditions on the same disc share its sampled regions. */
class SeedChecker
{
public:
    SeedChecker(const std::vector<ConditionPlan>& a_Plans, const ConditionExpression& a_Expression,
                const GeneratorBuilder& a_Build);

    /** The evidence of the conditions that decided it when the expression holds for the seed. */
    std::optional<SeedMatch> check(int a_Seed);

private:
    struct Stats
    {
        std::uint64_t m_Checks = 0;
        std::uint64_t m_Holds = 0;
        std::uint64_t m_Columns = 0;
    };

    /** In each "and" the children most likely to fail per column sampled go first, in each "or" those
     * most likely to hold. */
    void reorder();

    /** Whether node a_Node holds for the seed, evaluated at most once per check and only as far as
     * needed. */
    bool evaluate(std::size_t a_Node);

    /** Adds the terms that decide node a_Node's value, in the order written, so that the evidence is
     * the same whatever order the checks took. */
    void collectDeciding(std::size_t a_Node);

    const BiomeType* sample(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns);

    /** Calls a_Visit(biome, x, z) for every column of region a_Region inside the disc, until it returns
     * false. */
    template <typename Visit>
    bool visitColumns(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns, Visit a_Visit);

    /** visitColumns for at least the columns of region a_Region within sqrt(a_DistanceSquared) of the
     * disc's centre: a region not sampled for this check yet samples only the rectangle around these. */
    template <typename Visit>
    void visitWithin(std::size_t a_Plan, std::size_t a_Region, std::uint64_t a_DistanceSquared,
                     std::uint64_t& a_Columns, Visit a_Visit);

    /** Calls a_Visit(biome, x, z) for every column of a_Grid inside the disc (all of them when
     * a_Inside), until it returns false. */
    template <typename Visit>
    static bool visitGrid(const ConditionPlan& a_Plan, const ColumnGrid& a_Grid, const BiomeType* a_Biomes,
                          bool a_Inside, Visit a_Visit);

    /** Whether the condition holds, sampling only until that is decided. */
    bool decide(std::size_t a_Plan, std::uint64_t& a_Columns);

    /** Whether the condition holds when no column has its biomes, as for biomes the generator cannot
     * make: decided without sampling. */
    bool decideWithoutMatches(std::size_t a_Plan) const;

    /** Notes which conditions look for biomes that none of a_Generator's columns can have. */
    void findImpossibleTerms(const cBiomeGen& a_Generator);

    /** "patch": whether it holds; with a_Evidence, the whole disc is labelled for the largest patch. */
    bool decidePatch(std::size_t a_Plan, std::uint64_t& a_Columns, ConditionEvidence* a_Evidence);

    /** Marks the patch of matching columns (a_Width to a row, a_Count in all) that holds column
     * a_Start, joined along rows and columns, as counted; its size in columns. */
    std::size_t fillPatch(std::size_t a_Start, std::size_t a_Width, std::size_t a_Count);

    /** "biomes": whether it holds; with a_Evidence, every biome of the disc is counted. */
    bool decideVariety(std::size_t a_Plan, std::uint64_t& a_Columns, ConditionEvidence* a_Evidence);

    /** The full evidence of a condition: the nearest match, or the exact count. */
    ConditionEvidence evidence(std::size_t a_Plan, bool a_Holds);

    void nearestEvidence(std::size_t a_Plan, ConditionEvidence& a_Evidence);

    const std::vector<ConditionPlan>& m_Plans;
    const ConditionExpression& m_Expression;
    SeedGenerator m_Generator;
    std::unique_ptr<GeneratorSampler> m_Sampler;
    std::vector<RegionCache> m_Caches;  ///< per disc
    std::vector<std::size_t> m_CacheOf; ///< per condition: its disc's cache
    std::vector<std::size_t> m_NodeOf;  ///< per condition: its node
    /** Per condition: whether its biomes cannot occur. The settings alone decide that, whatever the
     * seed, so the first check works it out for all. */
    std::vector<bool> m_Impossible;
    /** "patch": the matching candidates of the bounds (1, 2 once labelled), their biomes, the flood's
     * stack. */
    std::vector<std::uint8_t> m_PatchMask;
    std::vector<BiomeType> m_PatchBiomes;
    std::vector<std::size_t> m_PatchStack;
    /** The biomes of the part of a region that the evidence alone needs; the caches do not keep them. */
    std::vector<BiomeType> m_Scratch = std::vector<BiomeType>(ColumnSampler::MaxGridColumns);
    std::vector<Stats> m_Stats;                    ///< per node
    std::vector<std::vector<std::size_t>> m_Order; ///< per node: the children in the order tried
    std::vector<std::uint64_t> m_EvaluatedFor;     ///< per node: the check its value is for
    std::vector<bool> m_Value;                     ///< per node
    std::vector<std::size_t> m_Deciding;
    std::uint64_t m_ColumnsSampled = 0;
    std::uint64_t m_Checked = 0;
};

} // namespace search
