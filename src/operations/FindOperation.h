#pragma once

// The nearest columns of some biomes: `biomemap find` and /api/find.

#include "operations/GeneratorSource.h"
#include "operations/RequestParameter.h"
#include "search/NearestBiome.h"

#include <string>

struct FindBiomeRequest
{
    search::FindRequest m_Search;
    /** The most worker threads that search; each holds its own generator. */
    int m_Threads = 1;

    /** Empty when the search can run; otherwise a sentence saying why not. */
    std::string problem() const { return m_Search.validate(); }
};

/** The whole-number parameters of a search, in the order every front end reads them: the count, the
 * gap between results, the radius and the step. */
const RequestParameters<search::FindRequest>& findParameters();

/**
 * Searches for a request without a problem() on m_Threads generators taken from a_Generators and
 * given back. The results are the same for every thread count; a_Job or a_Budget can stop the
 * search early (the outcome then says it is incomplete), and a_Job hears how far it has got.
 */
search::FindOutcome findBiome(const FindBiomeRequest& a_Request, GeneratorSource& a_Generators,
                              const JobControl& a_Job = {}, const search::SearchBudget& a_Budget = {});
