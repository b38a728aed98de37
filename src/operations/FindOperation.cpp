/*
 * Describes the whole-number parameters of a search and runs the search on borrowed generators.
 * findBiome() first rules out biomes the world cannot make, then wraps each generator in a sampler
 * and leaves the search to findNearest(). On both paths the generators go back to their source
 * before it returns.
 */
#include "operations/FindOperation.h"

#include "search/GeneratorSampler.h"

#include <algorithm>
#include <climits>

const RequestParameters<search::FindRequest>& findParameters()
{
    using search::FindRequest;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the language makes this first call safe from several threads. Each entry ends with
    // its smallest and largest value and the function that stores it in the request.
    static const RequestParameters<FindRequest> parameters = {
        {"--count", "K",
         "give K results (default 1), each the nearest that lies\n"
         "at least --min-gap blocks from every earlier one",
         "a whole number from 1 to " + std::to_string(FindRequest::MaxCount), "count", 1,
         FindRequest::MaxCount, [](FindRequest& a_Request, int a_Value) { a_Request.m_Count = a_Value; }},
        {"--min-gap", "G", "blocks between results (default 256)", "a whole number of blocks from 0", "gap",
         0, INT_MAX, [](FindRequest& a_Request, int a_Value) { a_Request.m_MinGap = a_Value; }},
        {"--max-radius", "R", "search no farther than R blocks (default 100000)",
         "a whole number of blocks from 0", "radius", 0, INT_MAX,
         [](FindRequest& a_Request, int a_Value) { a_Request.m_MaxRadius = a_Value; }},
        {"--step", "S",
         "only columns at multiples of S along X and Z are\n"
         "candidates (default 1): faster, exact at those columns",
         "a whole number from 1", "step", 1, INT_MAX,
         [](FindRequest& a_Request, int a_Value) { a_Request.m_Step = a_Value; }},
    };
    return parameters;
}

search::FindOutcome findBiome(const FindBiomeRequest& a_Request, GeneratorSource& a_Generators,
                              const JobControl& a_Job, const search::SearchBudget& a_Budget)
{
    // At least one generator is taken even for a thread count of 0, because front() is read next.
    GeneratorList generators = a_Generators.take(static_cast<std::size_t>(std::max(1, a_Request.m_Threads)));
    // Biomes that the settings cannot make are not there to find, however far the search goes.
    if (a_Request.m_Search.m_Biomes.disjointFrom(generators.front()->PossibleBiomes()))
    {
        a_Generators.giveBack(std::move(generators));
        search::FindOutcome outcome;
        // Names the whole set asked for, which lets a caller tell "cannot occur" from "not found
        // within the radius".
        outcome.m_CannotOccur = a_Request.m_Search.m_Biomes;
        return outcome;
    }
    std::vector<std::unique_ptr<search::GeneratorSampler>> samplers;
    std::vector<search::ColumnSampler*> pointers;
    for (const std::unique_ptr<cBiomeGen>& generator : generators)
    {
        samplers.push_back(std::make_unique<search::GeneratorSampler>(*generator));
        // Points at the sampler itself, not at its place in the vector, so it stays valid when
        // samplers grows.
        pointers.push_back(samplers.back().get());
    }
    search::FindOutcome outcome = search::findNearest(a_Request.m_Search, pointers, a_Job, a_Budget);
    // The samplers were built on the generators, so they are destroyed before the generators go
    // back and may be lent to another operation.
    samplers.clear();
    a_Generators.giveBack(std::move(generators));
    return outcome;
}
