#include "world/WorldSettings.h"

#include "generating/BiomeGenFactory.h"
#include "support/ParallelRunner.h"

#include <algorithm>
#include <exception>

namespace
{

/** How much memory the copies made by generators that are built at the same time may take. */
constexpr std::size_t BuildMemoryBudget = std::size_t{512} << 20;

/** The bytes of text that a copy of the settings holds. */
std::size_t textBytes(const cIniFile& a_Settings)
{
    std::size_t bytes = 0;
    for (const std::string& comment : a_Settings.GetLeadingComments())
    {
        bytes += comment.size();
    }
    for (int key = 0; key < a_Settings.GetNumKeys(); ++key)
    {
        bytes += a_Settings.GetKeyName(key).size();
        for (const std::string& comment : a_Settings.GetKeyComments(key))
        {
            bytes += comment.size();
        }
        for (int value = 0; value < a_Settings.GetNumValues(key); ++value)
        {
            bytes += a_Settings.GetValueName(key, value).size() + a_Settings.GetValue(key, value).size();
        }
    }
    return bytes;
}

} // namespace

WorldSettings::WorldSettings(cIniFile a_Settings)
    : m_Settings(std::move(a_Settings)), m_Seed(ReadWorldSeed(m_Settings)), m_TextBytes(textBytes(m_Settings))
{
}

std::unique_ptr<cBiomeGen> WorldSettings::createGenerator() const
{
    return buildGenerator().m_Generator;
}

BuiltBiomeGen WorldSettings::buildGenerator(cWarningSink& a_Warnings) const
{
    cIniFile settings = m_Settings;
    return BuildBiomeGen(settings, m_Seed, a_Warnings);
}

std::vector<std::unique_ptr<cBiomeGen>> WorldSettings::createGenerators(std::size_t a_Count) const
{
    std::vector<std::unique_ptr<cBiomeGen>> generators(a_Count);
    std::vector<std::exception_ptr> failures(a_Count);
    // Each build copies the settings, and the generator may copy a long value (its biome list)
    // once more; so few builds run at once that a huge world file cannot exhaust memory.
    const std::size_t perBuild = 2 * m_TextBytes + 1;
    const std::size_t concurrentBuilds =
        std::clamp<std::size_t>(BuildMemoryBudget / perBuild, 1, std::max<std::size_t>(a_Count, 1));
    runInParallel(a_Count, concurrentBuilds,
                  [&](std::size_t a_Unit, std::size_t)
                  {
                      try
                      {
                          generators[a_Unit] = createGenerator();
                      }
                      catch (...)
                      {
                          failures[a_Unit] = std::current_exception();
                      }
                  });
    for (const std::exception_ptr& failure : failures)
    {
        if (failure)
        {
            std::rethrow_exception(failure);
        }
    }
    return generators;
}
