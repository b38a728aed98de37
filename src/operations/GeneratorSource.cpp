#include "operations/GeneratorSource.h"

GeneratorList WorldGenerators::take(std::size_t a_Count)
{
    GeneratorList generators;
    if (a_Count == 0)
    {
        return generators;
    }
    generators.push_back(m_Seed ? m_World.makeGenerator(m_Seed) : m_World.takeFirstGenerator());
    for (auto& generator : m_World.makeGenerators(a_Count - 1, m_Seed))
    {
        generators.push_back(std::move(generator));
    }
    return generators;
}
