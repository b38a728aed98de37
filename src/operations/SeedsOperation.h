#pragma once

// Seeds that meet conditions: `biomemap seeds` and /api/seeds.

#include "operations/GeneratorSource.h"
#include "operations/RequestParameter.h"
#include "search/SeedScan.h"

#include <functional>
#include <string>
#include <vector>

struct SeedsRequest
{
    search::SeedScanRequest m_Scan;
    /** The worker threads; each keeps one generator and builds it anew only when it cannot re-seed it. */
    int m_Threads = 1;

    /** Empty when the scan can run; otherwise a sentence saying why not. */
    std::string problem() const { return m_Scan.validate(); }
};

/** The whole-number parameters of a scan, in the order every front end reads them: the sampling step
 * and the most matches. */
const RequestParameters<search::SeedScanRequest>& seedsParameters();

/** Reads each condition expression, all of which must hold, into the request's conditions; on the first
 * that cannot be read, a_Error says why and the request is left as it was. */
bool readSeedConditions(const std::vector<std::string>& a_Texts, search::SeedScanRequest& a_Request,
                        std::string& a_Error);

/**
 * Scans the seeds of a request without a problem() in the world of a_Generators, building one
 * generator for each seed it cannot re-seed (GeneratorSource::makeWithSeed). a_OnMatch hears every
 * match in ascending seed order on the calling thread; the matches are the same for every thread
 * count and shard split. a_Job or a_Budget can stop the scan early, and a_Job hears how far it got.
 */
search::SeedScanOutcome findSeeds(const SeedsRequest& a_Request, const GeneratorSource& a_Generators,
                                  const std::function<void(const search::SeedMatch&)>& a_OnMatch,
                                  const JobControl& a_Job = {}, const search::SeedScanBudget& a_Budget = {});
