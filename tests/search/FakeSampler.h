#pragma once

// A sampler whose biomes follow a rule given by the test, for cases that real generators do not
// show on demand: exact ties, matches at the int limits, a count of calls.

#include "search/ColumnSampler.h"

#include <atomic>
#include <functional>

namespace search_testing
{

class FakeSampler : public search::ColumnSampler
{
public:
    explicit FakeSampler(std::function<BiomeType(int a_X, int a_Z)> a_Rule) : m_Rule(std::move(a_Rule)) {}

    void sampleGrid(const search::ColumnGrid& a_Grid, BiomeType* a_Biomes) override
    {
        m_Columns += static_cast<unsigned long long>(a_Grid.count());
        for (int j = 0; j < a_Grid.m_Height; ++j)
        {
            for (int i = 0; i < a_Grid.m_Width; ++i)
            {
                const long long x = a_Grid.m_X0 + static_cast<long long>(i) * a_Grid.m_Step;
                const long long z = a_Grid.m_Z0 + static_cast<long long>(j) * a_Grid.m_Step;
                a_Biomes[i + j * a_Grid.m_Width] = m_Rule(static_cast<int>(x), static_cast<int>(z));
            }
        }
    }

    unsigned long long columns() const { return m_Columns; }

private:
    std::function<BiomeType(int, int)> m_Rule;
    unsigned long long m_Columns = 0;
};

} // namespace search_testing
