/*
 * Supplies generators either by building them from a world or by lending out a held stock that is
 * topped up from another source.
 */
#include "operations/GeneratorSource.h"

#include <algorithm>
#include <iterator>

GeneratorList WorldGenerators::take(std::size_t a_Count)
{
    GeneratorList generators;
    if (a_Count == 0)
    {
        // Besides saving work, this keeps a_Count - 1 below from wrapping round to a huge number.
        return generators;
    }
    // The world's first generator serves only when no seed override was given.
    generators.push_back(m_Seed ? m_World.makeGenerator(m_Seed) : m_World.takeFirstGenerator());
    for (auto& generator : m_World.makeGenerators(a_Count - 1, m_Seed))
    {
        generators.push_back(std::move(generator));
    }
    return generators;
}

GeneratorList HeldGenerators::take(std::size_t a_Count)
{
    GeneratorList generators;
    while ((generators.size() < a_Count) && !m_Held.empty())
    {
        generators.push_back(std::move(m_Held.back()));
        m_Held.pop_back();
    }
    if (generators.size() < a_Count)
    {
        // Asks only for the shortfall: with 2 held and 5 wanted, the source gives 3.
        GeneratorList more = m_Source.take(a_Count - generators.size());
        std::move(more.begin(), more.end(), std::back_inserter(generators));
    }
    return generators;
}

// Adds to whatever is still held; the destructor passes the stock on to the source.
void HeldGenerators::giveBack(GeneratorList a_Generators)
{
    std::move(a_Generators.begin(), a_Generators.end(), std::back_inserter(m_Held));
}
