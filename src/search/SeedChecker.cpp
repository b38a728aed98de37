/*
 * Decides for one seed after another whether a tree of conditions holds, and gathers the evidence
 * when it does. check() evaluates the tree from its root, children most likely to settle their
 * parent cheaply going first, then walks it again in written order to pick the terms that decided
 * the result. Sampled biomes are shared between conditions on the same columns through the region
 * caches. Values and caches are tied to the check number m_Checked, so both go stale by themselves
 * at the next seed. Buffers, statistics and order change during a check, so each thread needs a
 * checker of its own.
 */
#include "search/SeedChecker.h"

#include "generating/BiomeGen.h"
#include "search/SearchMath.h"

#include <algorithm>
#include <bitset>

namespace search
{

namespace
{

/** How often a worker reorders its conditions by what they have shown so far. */
constexpr std::uint64_t ReorderInterval = 32;

} // namespace

namespace
{

/** Whether two conditions look at the same columns, so that they can share what is sampled. */
bool sameColumns(const SeedCondition& a_A, const SeedCondition& a_B)
{
    // The radius matters only for conditions that use a disc. Conditions that match here also
    // share region numbers, since the cache laid out for the first one's plan is indexed with the
    // regions of the others.
    return (a_A.usesDisc() == a_B.usesDisc()) && (a_A.m_X == a_B.m_X) && (a_A.m_Z == a_B.m_Z) &&
           (!a_A.usesDisc() || (a_A.m_Radius == a_B.m_Radius));
}

} // namespace

// Groups the conditions by columns, sizes the patch buffers and sets the first order of
// evaluation. The plans and the expression are kept beyond this call and must outlive the checker.
SeedChecker::SeedChecker(const std::vector<ConditionPlan>& a_Plans, const ConditionExpression& a_Expression,
                         const GeneratorBuilder& a_Build)
    : m_Plans(a_Plans), m_Expression(a_Expression), m_Generator(a_Build), m_NodeOf(a_Plans.size()),
      m_Stats(a_Expression.m_Nodes.size()), m_Order(a_Expression.m_Nodes.size()),
      m_EvaluatedFor(a_Expression.m_Nodes.size(), 0), m_Value(a_Expression.m_Nodes.size(), false)
{
    std::vector<std::size_t> owners; // the first condition of each disc
    std::size_t patchColumns = 0;
    for (std::size_t k = 0; k < a_Plans.size(); ++k)
    {
        const auto owner =
            std::find_if(owners.begin(), owners.end(),
                         [&](std::size_t a_Owner)
                         { return sameColumns(*a_Plans[a_Owner].m_Condition, *a_Plans[k].m_Condition); });
        if (owner == owners.end())
        {
            // The number of owners so far is the index the new cache is about to get, so this
            // comes before the owner is added. Conditions on discs A, B, A end up with cache
            // indexes 0, 1, 0.
            m_CacheOf.push_back(owners.size());
            owners.push_back(k);
            m_Caches.emplace_back(a_Plans[k]);
        }
        else
        {
            m_CacheOf.push_back(static_cast<std::size_t>(owner - owners.begin()));
        }
        if (a_Plans[k].m_Condition->m_Kind == ConditionKind::Patch)
        {
            patchColumns = std::max(patchColumns, static_cast<std::size_t>(a_Plans[k].m_Bounds.count()));
        }
    }
    // One set of buffers, as large as the widest patch condition needs, serves them all.
    // fillPatch() pushes a column at most once, so the stack stays within what is reserved here.
    m_PatchMask.resize(patchColumns);
    m_PatchBiomes.resize(patchColumns);
    m_PatchStack.reserve(patchColumns);
    // At first the cheapest children go first; what each shows then decides the order.
    std::vector<std::uint64_t> cost(a_Expression.m_Nodes.size(), 0);
    for (std::size_t node = 0; node < a_Expression.m_Nodes.size(); ++node)
    {
        const ConditionNode& entry = a_Expression.m_Nodes[node];
        if (entry.m_Kind == ConditionNode::Kind::Term)
        {
            cost[node] = a_Plans[entry.m_Term].m_Columns;
            m_NodeOf[entry.m_Term] = node;
        }
        for (const std::size_t child : entry.m_Children)
        {
            // Relies on children standing before their parent in m_Nodes; a child that came later
            // would still count as 0 here.
            cost[node] += cost[child];
        }
        m_Order[node] = entry.m_Children;
        // A stable sort leaves children of equal cost in the order they were written.
        std::stable_sort(m_Order[node].begin(), m_Order[node].end(),
                         [&](std::size_t a_A, std::size_t a_B) { return cost[a_A] < cost[a_B]; });
    }
}

std::optional<SeedMatch> SeedChecker::check(int a_Seed)
{
    cBiomeGen& generator = m_Generator.forSeed(a_Seed);
    if (!m_Sampler)
    {
        m_Sampler = std::make_unique<GeneratorSampler>(generator);
        // Done once, with the generator of the first seed; the answer is then used for every later
        // seed.
        findImpossibleTerms(generator);
    }
    m_Sampler->setGenerator(generator);
    // The new number makes all values in m_EvaluatedFor and all cached regions outdated without
    // clearing them, so it has to change before anything is evaluated.
    if (++m_Checked % ReorderInterval == 0)
    {
        reorder();
    }
    if (!evaluate(m_Expression.m_Root))
    {
        return std::nullopt;
    }
    m_Deciding.clear();
    collectDeciding(m_Expression.m_Root);
    SeedMatch match{a_Seed, {}};
    for (const std::size_t term : m_Deciding)
    {
        // The regions sampled while deciding are still held under the same check number, so
        // evidence on discs small enough for the cache needs no second sampling.
        match.m_Evidence.push_back(evidence(term, m_Value[m_NodeOf[term]]));
    }
    return match;
}

// Works out a node's value at most once per seed and remembers it, which lets collectDeciding()
// ask again at no cost. The statistics therefore count a node once per seed too.
bool SeedChecker::evaluate(std::size_t a_Node)
{
    if (m_EvaluatedFor[a_Node] == m_Checked)
    {
        return m_Value[a_Node];
    }
    const ConditionNode& node = m_Expression.m_Nodes[a_Node];
    // The difference at the end includes the columns sampled by the children. Columns another
    // condition already sampled add nothing, so a condition that shares a disc looks cheap.
    const std::uint64_t columnsBefore = m_ColumnsSampled;
    bool value = false;
    switch (node.m_Kind)
    {
    case ConditionNode::Kind::Term:
        value = decide(node.m_Term, m_ColumnsSampled);
        break;
    case ConditionNode::Kind::Not:
        value = !evaluate(node.m_Children.front());
        break;
    case ConditionNode::Kind::All:
        // Stops at the first child that fails, and the "any" case at the first that holds;
        // children after it may have no value for this seed.
        value = std::all_of(m_Order[a_Node].begin(), m_Order[a_Node].end(),
                            [&](std::size_t a_Child) { return evaluate(a_Child); });
        break;
    case ConditionNode::Kind::Any:
        value = std::any_of(m_Order[a_Node].begin(), m_Order[a_Node].end(),
                            [&](std::size_t a_Child) { return evaluate(a_Child); });
        break;
    }
    Stats& stats = m_Stats[a_Node];
    ++stats.m_Checks;
    stats.m_Holds += value ? 1 : 0;
    stats.m_Columns += m_ColumnsSampled - columnsBefore;
    m_EvaluatedFor[a_Node] = m_Checked;
    m_Value[a_Node] = value;
    return value;
}

// Collects the terms that explain the value of a node, in the order they were written. Since the
// order of evaluation differs between workers, using it here would make the evidence depend on
// which thread checked the seed.
void SeedChecker::collectDeciding(std::size_t a_Node)
{
    const ConditionNode& node = m_Expression.m_Nodes[a_Node];
    const bool value = evaluate(a_Node);
    switch (node.m_Kind)
    {
    case ConditionNode::Kind::Term:
        m_Deciding.push_back(node.m_Term);
        return;
    case ConditionNode::Kind::Not:
        collectDeciding(node.m_Children.front());
        return;
    case ConditionNode::Kind::All:
    case ConditionNode::Kind::Any:
    {
        // Every child decides an "and" that holds and an "or" that fails; otherwise the first child
        // written with the deciding value does.
        const bool everyChild = (value == (node.m_Kind == ConditionNode::Kind::All));
        for (const std::size_t child : node.m_Children)
        {
            if (everyChild)
            {
                collectDeciding(child);
            }
            else if (evaluate(child) == value)
            {
                collectDeciding(child);
                return;
            }
        }
        return;
    }
    }
}

// Sorts children by how often they settle their parent per column sampled. A failing child settles
// an "all", a holding one an "any".
void SeedChecker::reorder()
{
    for (std::size_t node = 0; node < m_Order.size(); ++node)
    {
        const bool all = m_Expression.m_Nodes[node].m_Kind == ConditionNode::Kind::All;
        const auto score = [&](std::size_t a_Index)
        {
            const Stats& stats = m_Stats[a_Index];
            const double checks = static_cast<double>(stats.m_Checks);
            const double deciding =
                static_cast<double>(all ? (stats.m_Checks - stats.m_Holds) : stats.m_Holds);
            // The added constants avoid division by zero and give an unseen child a rate of 1/2.
            // With 30 checks, 15 deciding and 309 columns the score is 0.5 / 10 = 0.05; with 3
            // deciding and 30 columns it is 0.125 / 1, so the second child goes first.
            const double rate = (deciding + 1.0) / (checks + 2.0);
            const double cost = (static_cast<double>(stats.m_Columns) + 1.0) / (checks + 1.0);
            return rate / cost;
        };
        std::stable_sort(m_Order[node].begin(), m_Order[node].end(),
                         [&](std::size_t a_A, std::size_t a_B) { return score(a_A) > score(a_B); });
    }
}

const BiomeType* SeedChecker::sample(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns)
{
    return m_Caches[m_CacheOf[a_Plan]].biomes(m_Plans[a_Plan], a_Region, m_Checked, *m_Sampler, a_Columns);
}

// Passes the columns of one region that lie in the condition's disc to a_Visit, sampling them
// first if needed. Returns false when the visitor stopped the walk by returning false.
template <typename Visit>
bool SeedChecker::visitColumns(std::size_t a_Plan, std::size_t a_Region, std::uint64_t& a_Columns,
                               Visit a_Visit)
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    const DiscRegion& region = plan.m_Regions[a_Region];
    const BiomeType* biomes = sample(a_Plan, a_Region, a_Columns);
    // When even the farthest column lies within the radius, the distance test for single columns
    // is skipped.
    return visitGrid(plan, region.m_Grid, biomes, region.m_MaxDistanceSquared <= plan.m_RadiusSquared,
                     a_Visit);
}

// Like visitColumns(), but samples only the part of the region that can hold a column within
// a_DistanceSquared. If the whole region is held already, trimming would save no sampling, so it
// is walked as it is.
template <typename Visit>
void SeedChecker::visitWithin(std::size_t a_Plan, std::size_t a_Region, std::uint64_t a_DistanceSquared,
                              std::uint64_t& a_Columns, Visit a_Visit)
{
    if (m_Caches[m_CacheOf[a_Plan]].holds(a_Region, m_Checked))
    {
        visitColumns(a_Plan, a_Region, a_Columns, a_Visit);
        return;
    }
    const ConditionPlan& plan = m_Plans[a_Plan];
    ColumnGrid grid = plan.m_Regions[a_Region].m_Grid;
    // Nothing of the region comes near enough, so there is nothing to sample.
    if (!trimGridToDisc(grid, plan.m_Condition->m_X, plan.m_Condition->m_Z, a_DistanceSquared))
    {
        return;
    }
    // Goes to the scratch buffer and not to the cache: a region marked as held must have all its
    // columns sampled.
    m_Sampler->sampleGrid(grid, m_Scratch.data());
    a_Columns += static_cast<std::uint64_t>(grid.count());
    visitGrid(plan, grid, m_Scratch.data(), false, a_Visit);
}

// Walks the grid row by row, Z ascending and then X. The biome of column i in row j is at i + j *
// width, so with a width of 4 column 1 of row 2 is at index 9.
template <typename Visit>
bool SeedChecker::visitGrid(const ConditionPlan& a_Plan, const ColumnGrid& a_Grid, const BiomeType* a_Biomes,
                            bool a_Inside, Visit a_Visit)
{
    const SeedCondition& condition = *a_Plan.m_Condition;
    for (int j = 0; j < a_Grid.m_Height; ++j)
    {
        // Coordinates are computed in 64 bits so that the offset cannot overflow int near the edge
        // of its range.
        const std::int64_t z =
            static_cast<std::int64_t>(a_Grid.m_Z0) + static_cast<std::int64_t>(j) * a_Grid.m_Step;
        for (int i = 0; i < a_Grid.m_Width; ++i)
        {
            const std::int64_t x =
                static_cast<std::int64_t>(a_Grid.m_X0) + static_cast<std::int64_t>(i) * a_Grid.m_Step;
            // A column exactly on the radius still belongs to the disc.
            if (!a_Inside && (squaredDistance(x, z, condition.m_X, condition.m_Z) > a_Plan.m_RadiusSquared))
            {
                continue;
            }
            if (!a_Visit(a_Biomes[i + j * a_Grid.m_Width], x, z))
            {
                return false;
            }
        }
    }
    return true;
}

// Marks the conditions whose biomes the generator cannot make, so that decide() answers them
// without sampling. Variety is left out because it counts whatever biomes turn up.
void SeedChecker::findImpossibleTerms(const cBiomeGen& a_Generator)
{
    const BiomeIdSet possible = a_Generator.PossibleBiomes();
    m_Impossible.assign(m_Plans.size(), false);
    for (std::size_t k = 0; k < m_Plans.size(); ++k)
    {
        const SeedCondition& condition = *m_Plans[k].m_Condition;
        m_Impossible[k] =
            (condition.m_Kind != ConditionKind::Variety) && condition.m_Biomes.disjointFrom(possible);
    }
}

// Gives the value a condition has when no column matches. For a "covers at most" that is true
// whatever the allowance, as 0 cannot exceed it.
bool SeedChecker::decideWithoutMatches(std::size_t a_Plan) const
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    switch (plan.m_Condition->m_Kind)
    {
    case ConditionKind::NoneWithin:
    case ConditionKind::CoversAtMost:
        return true;
    case ConditionKind::CoversAtLeast:
    case ConditionKind::Patch:
        // A share or area of 0 holds even with no matching column.
        return plan.m_Needed == 0;
    case ConditionKind::Within:
    case ConditionKind::At:
    case ConditionKind::Variety:
        break;
    }
    return false;
}

// Decides one condition for the current seed, sampling regions only until the answer is settled.
// a_Columns grows by the columns newly sampled, which evaluate() turns into the cost of the node.
bool SeedChecker::decide(std::size_t a_Plan, std::uint64_t& a_Columns)
{
    if (m_Impossible[a_Plan])
    {
        return decideWithoutMatches(a_Plan);
    }
    const ConditionPlan& plan = m_Plans[a_Plan];
    const SeedCondition& condition = *plan.m_Condition;
    const BiomeSet& biomes = condition.m_Biomes;
    const std::size_t regions = plan.m_Regions.size();
    switch (condition.m_Kind)
    {
    case ConditionKind::At:
        return biomes.contains(sample(a_Plan, 0, a_Columns)[0]);
    case ConditionKind::Within:
    case ConditionKind::NoneWithin:
    {
        bool found = false;
        for (std::size_t k = 0; (k < regions) && !found; ++k)
        {
            // The visitor stops at the first matching column, so a walk cut short means that one
            // was found.
            found = !visitColumns(a_Plan, k, a_Columns,
                                  [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                                  { return !biomes.contains(a_Biome); });
        }
        // One search serves both kinds: a find makes "within" true and "none within" false.
        return found == (condition.m_Kind == ConditionKind::Within);
    }
    case ConditionKind::CoversAtLeast:
    case ConditionKind::CoversAtMost:
    {
        const bool atLeast = condition.m_Kind == ConditionKind::CoversAtLeast;
        std::uint64_t matching = 0;
        std::uint64_t remaining = plan.m_Columns;
        for (std::size_t k = 0; k < regions; ++k)
        {
            // matching + remaining is the most the count can still reach. With 50 needed, 20
            // matching and 25 remaining the answer is no, as 45 is too few; with 30 allowed, 10
            // matching and 20 remaining it is already yes.
            const bool decided =
                atLeast ? (matching >= plan.m_Needed) || (matching + remaining < plan.m_Needed)
                        : (matching > plan.m_Allowed) || (matching + remaining <= plan.m_Allowed);
            if (decided)
            {
                break;
            }
            visitColumns(a_Plan, k, a_Columns,
                         [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                         {
                             matching += biomes.contains(a_Biome) ? 1 : 0;
                             --remaining;
                             return true;
                         });
        }
        // Also right after an early exit, since the count is then past its threshold or can no
        // longer cross it.
        return atLeast ? (matching >= plan.m_Needed) : (matching <= plan.m_Allowed);
    }
    case ConditionKind::Patch:
        return decidePatch(a_Plan, a_Columns, nullptr);
    case ConditionKind::Variety:
        return decideVariety(a_Plan, a_Columns, nullptr);
    }
    return false;
}

// Counts the patch around a_Start, joining columns that touch along a side but not at a corner. It
// uses a stack of its own, as recursion could go as deep as the patch has columns.
std::size_t SeedChecker::fillPatch(std::size_t a_Start, std::size_t a_Width, std::size_t a_Count)
{
    // The mask holds 1 for a matching column not yet in a patch, 2 for one already counted.
    std::size_t size = 0;
    m_PatchMask[a_Start] = 2;
    m_PatchStack.push_back(a_Start);
    while (!m_PatchStack.empty())
    {
        const std::size_t index = m_PatchStack.back();
        m_PatchStack.pop_back();
        ++size;
        const std::size_t column = index % a_Width;
        const auto join = [&](std::size_t a_Neighbour)
        {
            if (m_PatchMask[a_Neighbour] == 1)
            {
                // Marked when pushed and not when popped, so that a column with several neighbours
                // in the patch is counted once.
                m_PatchMask[a_Neighbour] = 2;
                m_PatchStack.push_back(a_Neighbour);
            }
        };
        // The checks on the column keep a patch from wrapping round: with a width of 4, index 4
        // starts a row and index 3 ends the one above.
        if (column > 0)
        {
            join(index - 1);
        }
        if (column + 1 < a_Width)
        {
            join(index + 1);
        }
        if (index >= a_Width)
        {
            join(index - a_Width);
        }
        if (index + a_Width < a_Count)
        {
            join(index + a_Width);
        }
    }
    return size;
}

// Marks the matching columns of all regions on one grid, then measures the patches, so a patch may
// cross region borders. Without a_Evidence it returns as soon as the answer is known; with it, the
// largest patch is sought to the end.
bool SeedChecker::decidePatch(std::size_t a_Plan, std::uint64_t& a_Columns, ConditionEvidence* a_Evidence)
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    const BiomeSet& biomes = plan.m_Condition->m_Biomes;
    const ColumnGrid& bounds = plan.m_Bounds;
    const std::size_t width = static_cast<std::size_t>(bounds.m_Width);
    const std::size_t count = static_cast<std::size_t>(bounds.count());
    const std::int64_t step = bounds.m_Step;
    const bool decideOnly = a_Evidence == nullptr;
    // The mask still holds the marks of the last patch check. m_PatchBiomes needs no clearing,
    // being read only where the mask was set.
    std::fill(m_PatchMask.begin(), m_PatchMask.begin() + static_cast<std::ptrdiff_t>(count), 0);
    std::uint64_t matching = 0;
    std::uint64_t remaining = plan.m_Columns;
    for (std::size_t k = 0; k < plan.m_Regions.size(); ++k)
    {
        // Even if all remaining columns matched and formed one patch, it would be too small.
        if (decideOnly && (matching + remaining < plan.m_Needed))
        {
            return false;
        }
        visitColumns(a_Plan, k, a_Columns,
                     [&](BiomeType a_Biome, std::int64_t a_X, std::int64_t a_Z)
                     {
                         --remaining;
                         if (biomes.contains(a_Biome))
                         {
                             // The region's columns must lie on the grid of the bounds. With X0 =
                             // Z0 = -64, step 4 and width 33, the column at X -56, Z -60 gets
                             // index 2 + 1 * 33 = 35.
                             const std::size_t index =
                                 static_cast<std::size_t>((a_X - bounds.m_X0) / step) +
                                 static_cast<std::size_t>((a_Z - bounds.m_Z0) / step) * width;
                             m_PatchMask[index] = 1;
                             m_PatchBiomes[index] = a_Biome;
                             ++matching;
                         }
                         return true;
                     });
    }
    if (decideOnly && ((matching < plan.m_Needed) || (plan.m_Needed == 0)))
    {
        return matching >= plan.m_Needed;
    }
    // Patches are labelled in row order, so the largest is the first of its size and its first
    // column the one with the smallest Z, then X.
    std::size_t best = 0;
    std::size_t bestStart = 0;
    for (std::size_t start = 0; start < count; ++start)
    {
        if (m_PatchMask[start] != 1)
        {
            continue;
        }
        const std::size_t size = fillPatch(start, width, count);
        // Only a strictly larger patch replaces the best, so among equals the first one found
        // stays.
        if (size > best)
        {
            best = size;
            bestStart = start;
            if (decideOnly && (best >= plan.m_Needed))
            {
                return true;
            }
        }
    }
    if (a_Evidence != nullptr)
    {
        a_Evidence->m_Matching = best;
        if (best > 0)
        {
            a_Evidence->m_Biome = m_PatchBiomes[bestStart];
            // Reverses the index: 35 with width 33 is column 2 of row 1, which is X -56, Z -60
            // again.
            a_Evidence->m_X =
                static_cast<int>(bounds.m_X0 + static_cast<std::int64_t>(bestStart % width) * step);
            a_Evidence->m_Z =
                static_cast<int>(bounds.m_Z0 + static_cast<std::int64_t>(bestStart / width) * step);
        }
    }
    return best >= plan.m_Needed;
}

// Counts the different biomes in the disc. Deciding stops once enough are seen or too few columns
// remain; for evidence every column is looked at, so the count is the full one.
bool SeedChecker::decideVariety(std::size_t a_Plan, std::uint64_t& a_Columns, ConditionEvidence* a_Evidence)
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    const bool decideOnly = a_Evidence == nullptr;
    std::bitset<BiomeSet::IdLimit + 1> seen; // the last bit for every id beyond the set's range
    std::uint64_t distinct = 0;
    std::uint64_t remaining = plan.m_Columns;
    for (std::size_t k = 0; k < plan.m_Regions.size(); ++k)
    {
        // A column can add at most one new biome: with 4 found, 3 columns left and 8 needed, the
        // condition cannot hold any more.
        if (decideOnly && ((distinct >= plan.m_Needed) || (distinct + remaining < plan.m_Needed)))
        {
            break;
        }
        visitColumns(a_Plan, k, a_Columns,
                     [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                     {
                         --remaining;
                         // The unsigned cast also turns a negative id into a large one, so it
                         // lands on the last bit instead of before the first.
                         const unsigned id =
                             std::min<unsigned>(static_cast<unsigned>(a_Biome), BiomeSet::IdLimit);
                         if (!seen.test(id))
                         {
                             seen.set(id);
                             ++distinct;
                         }
                         return !decideOnly || (distinct < plan.m_Needed);
                     });
    }
    if (a_Evidence != nullptr)
    {
        a_Evidence->m_Matching = distinct;
    }
    return distinct >= plan.m_Needed;
}

// Describes why a condition held or failed for the seed just evaluated. It samples into a local
// count, which keeps this work out of the statistics that order the conditions.
ConditionEvidence SeedChecker::evidence(std::size_t a_Plan, bool a_Holds)
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    const SeedCondition& condition = *plan.m_Condition;
    const std::size_t regions = plan.m_Regions.size();
    ConditionEvidence evidence;
    evidence.m_Term = a_Plan;
    evidence.m_Holds = a_Holds;
    evidence.m_Columns = plan.m_Columns;
    std::uint64_t columns = 0;
    switch (condition.m_Kind)
    {
    case ConditionKind::At:
        evidence.m_Biome = sample(a_Plan, 0, columns)[0];
        evidence.m_X = condition.m_X;
        evidence.m_Z = condition.m_Z;
        evidence.m_Matching = 1;
        return evidence;
    case ConditionKind::Patch:
        decidePatch(a_Plan, columns, &evidence);
        return evidence;
    case ConditionKind::Variety:
        decideVariety(a_Plan, columns, &evidence);
        return evidence;
    case ConditionKind::Within:
    case ConditionKind::NoneWithin:
        // A biome was found: the nearest one shows it.
        if (a_Holds == (condition.m_Kind == ConditionKind::Within))
        {
            nearestEvidence(a_Plan, evidence);
            return evidence;
        }
        break;
    case ConditionKind::CoversAtLeast:
    case ConditionKind::CoversAtMost:
        break;
    }
    // decide() may have stopped before the last region, so the matching columns are counted again
    // over the whole disc.
    for (std::size_t k = 0; k < regions; ++k)
    {
        visitColumns(a_Plan, k, columns,
                     [&](BiomeType a_Biome, std::int64_t, std::int64_t)
                     {
                         evidence.m_Matching += condition.m_Biomes.contains(a_Biome) ? 1 : 0;
                         return true;
                     });
    }
    return evidence;
}

// Finds the matching column closest to the centre; called only when deciding found that there is
// one. The search can end early because the regions come in order of their least distance.
void SeedChecker::nearestEvidence(std::size_t a_Plan, ConditionEvidence& evidence)
{
    const ConditionPlan& plan = m_Plans[a_Plan];
    const SeedCondition& condition = *plan.m_Condition;
    const std::size_t regions = plan.m_Regions.size();
    std::uint64_t columns = 0;
    // Nearest first, ties to the smaller Z, then X; a region whose nearest column is farther
    // than the best so far cannot improve on it, and of one that can, only the columns as near
    // as the best can.
    std::optional<std::uint64_t> best;
    const auto nearer = [&](BiomeType a_Biome, std::int64_t a_X, std::int64_t a_Z)
    {
        if (!condition.m_Biomes.contains(a_Biome))
        {
            return true;
        }
        const std::uint64_t distance = squaredDistance(a_X, a_Z, condition.m_X, condition.m_Z);
        // !best comes first because the position in the evidence means nothing before the first
        // find. Of two columns 25 away in squared distance, at offsets (3, 4) and (4, 3), the
        // second wins by its smaller Z.
        const bool closer = !best || (distance < *best) ||
                            ((distance == *best) &&
                             ((a_Z < evidence.m_Z) || ((a_Z == evidence.m_Z) && (a_X < evidence.m_X))));
        if (closer)
        {
            best = distance;
            evidence.m_Biome = a_Biome;
            evidence.m_X = static_cast<int>(a_X);
            evidence.m_Z = static_cast<int>(a_Z);
            evidence.m_DistanceSquared = distance;
        }
        // Goes on after a match, since columns are visited row by row and a later one may be
        // nearer.
        return true;
    };
    for (std::size_t k = 0; k < regions; ++k)
    {
        if (!best)
        {
            visitColumns(a_Plan, k, columns, nearer);
        }
        else if (plan.m_Regions[k].m_MinDistanceSquared <= *best)
        {
            visitWithin(a_Plan, k, *best, columns, nearer);
        }
        else
        {
            // Later regions start no nearer than this one, so none of them can improve on the
            // best.
            break;
        }
    }
    evidence.m_Matching = 1;
}

} // namespace search
