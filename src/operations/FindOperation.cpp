#include "operations/FindOperation.h"

#include "search/GeneratorSampler.h"

#include <algorithm>

search::FindOutcome findBiome(const FindBiomeRequest& a_Request, GeneratorSource& a_Generators,
                              const search::SearchBudget& a_Budget,
                              const std::function<void(const search::FindProgress&)>& a_Progress)
{
    GeneratorList generators = a_Generators.take(static_cast<std::size_t>(std::max(1, a_Request.m_Threads)));
    std::vector<std::unique_ptr<search::GeneratorSampler>> samplers;
    std::vector<search::ColumnSampler*> pointers;
    for (const std::unique_ptr<cBiomeGen>& generator : generators)
    {
        samplers.push_back(std::make_unique<search::GeneratorSampler>(*generator));
        pointers.push_back(samplers.back().get());
    }
    search::FindOutcome outcome = search::findNearest(a_Request.m_Search, pointers, a_Budget, a_Progress);
    samplers.clear();
    a_Generators.giveBack(std::move(generators));
    return outcome;
}
