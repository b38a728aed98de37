/*
 * Keeps one generator across calls, building it when absent or when Reseed() returns false.
 */
#include "search/SeedGenerator.h"

#include "generating/BiomeGen.h"

namespace search
{

cBiomeGen& SeedGenerator::forSeed(int a_Seed)
{
    if ((m_Generator == nullptr) || !m_Generator->Reseed(a_Seed))
    {
        m_Generator = m_Build(a_Seed);
    }
    return *m_Generator;
}

} // namespace search
