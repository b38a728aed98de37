/*
 * Reads a world file into settings and a seed, then builds generators from them. load() produces
 * the object; createGenerator() configures one generator from a copy of its settings, and
 * createGenerators() runs that on several workers. The stored settings are only read after
 * construction, which is what lets these builds run side by side.
 */
#include "tools/WorldSettings.h"

#include "generating/BiomeGenFactory.h"
#include "tools/ParallelRunner.h"

#include <exception>

#include <ostream>

std::optional<WorldSettings> WorldSettings::load(const std::string& a_Path, std::string& a_Error,
                                                 std::ostream& a_Messages)
{
    cIniFile settings;
    settings.SetMessageSink([&a_Messages](const std::string& a_Line) { a_Messages << a_Line << std::flush; });
    const std::string quotedPath = "'" + a_Path + "'";
    if (!settings.ReadFile(a_Path))
    {
        const std::string& failure = settings.GetReadFailure();
        // rfind with position 0 tests for a prefix: such a failure text continues a sentence that
        // starts with the path, while others follow "cannot read".
        if (failure.rfind(cIniFile::NO_INI_CONTENT, 0) == 0)
        {
            a_Error = quotedPath + " " + failure;
        }
        else
        {
            a_Error = "cannot read " + quotedPath + ": " + failure;
        }
        return std::nullopt;
    }
    if (!settings.GetExamplePathRead().empty())
    {
        a_Messages << "biomemap: " << quotedPath << " cannot be opened; its example file '"
                   << settings.GetExamplePathRead() << "' was read instead\n"
                   << std::flush;
    }
    // The sink refers to the caller's stream, and the settings are about to move into an object
    // that may outlive it, so the sink is removed first.
    settings.SetMessageSink({});
    return WorldSettings(std::move(settings));
}

// m_Settings is declared before m_Seed and thus initialised first, so the seed is read from the
// filled member and not from the moved-from parameter.
WorldSettings::WorldSettings(cIniFile a_Settings)
    : m_Settings(std::move(a_Settings)), m_Seed(ReadWorldSeed(m_Settings))
{
}

std::unique_ptr<cBiomeGen> WorldSettings::createGenerator() const
{
    cIniFile settings = m_Settings;
    bool seedIndependent = false;
    return BiomeGenFromIni(settings, m_Seed, seedIndependent);
}

std::vector<std::unique_ptr<cBiomeGen>> WorldSettings::createGenerators(std::size_t a_Count) const
{
    std::vector<std::unique_ptr<cBiomeGen>> generators(a_Count);
    // One slot per unit: workers write to different elements and need no lock.
    std::vector<std::exception_ptr> failures(a_Count);
    runInParallel(
        a_Count, a_Count,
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
        },
        nullptr);
    // Rethrown on the calling thread. If units 2 and 5 both failed, the caller sees the exception
    // of unit 2, and the generators that were built are destroyed with the vector.
    for (const std::exception_ptr& failure : failures)
    {
        if (failure)
        {
            std::rethrow_exception(failure);
        }
    }
    return generators;
}
