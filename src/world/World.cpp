/*
 * Opens a world file and keeps what building its first generator reveals. open() reads the
 * settings and passes them to the constructor, which does that build and stores the kind, the seed
 * independence and the warnings. Later generators come from the stored settings, except that
 * takeFirstGenerator() first hands out the one already built.
 */
#include "world/World.h"

#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"
#include "world/WarningCollector.h"

#include <ostream>

std::optional<World> World::open(const std::string& a_Path, std::string& a_Error, std::ostream* a_Messages,
                                 cWarningSink& a_Warnings)
{
    cIniFile settings;
    if (a_Messages != nullptr)
    {
        settings.SetMessageSink([a_Messages](const std::string& a_Line)
                                { *a_Messages << a_Line << std::flush; });
    }
    const std::string quotedPath = "'" + a_Path + "'";
    // Warnings of the reading go straight to a_Warnings and bypass the collector, so warnings()
    // holds only those of the build.
    if (!settings.ReadFile(a_Path, a_Warnings))
    {
        const std::string& failure = settings.GetReadFailure();
        // A reason about the content reads as a statement about the file; others say why it was not read.
        if (failure.rfind(cIniFile::NO_INI_CONTENT, 0) == 0)
        {
            a_Error = quotedPath + " " + failure;
        }
        else
        {
            a_Error = "cannot read " + quotedPath + ": " + (failure.empty() ? "unknown reason" : failure);
        }
        return std::nullopt;
    }
    if ((a_Messages != nullptr) && !settings.GetExamplePathRead().empty())
    {
        *a_Messages << "biomemap: " << quotedPath << " cannot be opened; its example file '"
                    << settings.GetExamplePathRead() << "' was read instead\n"
                    << std::flush;
    }
    // Removes the sink that holds the caller's stream pointer, as the settings live on inside the
    // World.
    settings.SetMessageSink({});
    return World(WorldSettings(std::move(settings)), a_Warnings);
}

World::World(WorldSettings a_Settings, cWarningSink& a_Warnings) : m_Settings(std::move(a_Settings))
{
    // The collector lasts only for this constructor, so its lists are copied into members below.
    // It also forwards each warning to a_Warnings while the build runs.
    WarningCollector collector(a_Warnings);
    BuiltBiomeGen built = m_Settings.buildGenerator(collector);
    m_Kind = built.m_Kind;
    m_SeedIndependent = built.m_SeedIndependent;
    m_FirstGenerator = std::move(built.m_Generator);
    m_Warnings = collector.warnings();
    m_WarningLines = collector.lines();
}

std::unique_ptr<cBiomeGen> World::makeGenerator(std::optional<int> a_SeedOverride) const
{
    // The test is whether a seed was given, not its value, so an override of 0 counts. The copy
    // made by withSeed() lives just until the generator is built, and this world's own seed stays
    // unchanged.
    return a_SeedOverride ? m_Settings.withSeed(*a_SeedOverride).createGenerator()
                          : m_Settings.createGenerator();
}

std::vector<std::unique_ptr<cBiomeGen>> World::makeGenerators(std::size_t a_Count,
                                                              std::optional<int> a_SeedOverride) const
{
    return a_SeedOverride ? m_Settings.withSeed(*a_SeedOverride).createGenerators(a_Count)
                          : m_Settings.createGenerators(a_Count);
}

std::unique_ptr<cBiomeGen> World::takeFirstGenerator()
{
    // Moving out of the unique_ptr leaves it null, which sends the next call to makeGenerator().
    // As this changes the member without a lock, two threads must not call it on the same World at
    // once.
    return m_FirstGenerator ? std::move(m_FirstGenerator) : makeGenerator();
}
