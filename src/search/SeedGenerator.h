#pragma once

#include "search/SeedScan.h"

#include <memory>

class cBiomeGen;

namespace search
{

/** Builds a worker's generator once and gives it for each seed, re-seeding it where it allows. */
class SeedGenerator
{
public:
    explicit SeedGenerator(const GeneratorBuilder& a_Build) : m_Build(a_Build) {}

    cBiomeGen& forSeed(int a_Seed);

private:
    const GeneratorBuilder& m_Build;
    std::unique_ptr<cBiomeGen> m_Generator;
};

} // namespace search
