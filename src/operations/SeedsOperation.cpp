/*
 * Connects seed scans to the front ends: it lists the scan's whole-number options, reads condition
 * expressions into the request and starts the scan with generators made for each seed.
 */
#include "operations/SeedsOperation.h"

#include <algorithm>
#include <climits>

const RequestParameters<search::SeedScanRequest>& seedsParameters()
{
    using search::SeedScanRequest;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const RequestParameters<SeedScanRequest> parameters = {
        {"--step", "S", "sample the columns at multiples of S (default 8)", "a whole number from 1", "step",
         1, INT_MAX, [](SeedScanRequest& a_Request, int a_Value) { a_Request.m_Step = a_Value; }},
        {"--limit", "K", "stop after K matches, the K smallest seeds", "a whole number from 1", "limit", 1,
         INT_MAX,
         [](SeedScanRequest& a_Request, int a_Value)
         { a_Request.m_Limit = static_cast<std::uint64_t>(a_Value); }},
    };
    return parameters;
}

bool readSeedConditions(const std::vector<std::string>& a_Texts, search::SeedScanRequest& a_Request,
                        std::string& a_Error)
{
    // An empty message means that every expression was read.
    a_Error = search::readConditionExpressions(a_Texts, a_Request.m_Conditions, a_Request.m_Expression);
    return a_Error.empty();
}

search::SeedScanOutcome findSeeds(const SeedsRequest& a_Request, const GeneratorSource& a_Generators,
                                  const std::function<void(const search::SeedMatch&)>& a_OnMatch,
                                  const JobControl& a_Job, const search::SeedScanBudget& a_Budget)
{
    // Captures a_Generators by reference, so the source must outlive the scan; nothing is borrowed
    // that has to be given back.
    const search::GeneratorBuilder build = [&a_Generators](int a_Seed)
    { return a_Generators.makeWithSeed(a_Seed); };
    return search::scanSeeds(a_Request.m_Scan, build, a_Generators.seedIndependent(),
                             static_cast<std::size_t>(std::max(1, a_Request.m_Threads)), a_OnMatch, a_Job,
                             a_Budget);
}
