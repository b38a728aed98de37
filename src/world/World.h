#pragma once

#include "generating/BiomeGen.h"
#include "support/Logging.h"
#include "world/WorldSettings.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/**
 * One world file, opened once: its settings and seed, the kind of generator they configure and
 * the configuration warnings of building it. Every front end opens a world this way: the
 * viewer's Generate command, every biomemap command and the server's reload. Worlds may be
 * opened on several threads at once; each keeps the warnings of its own build.
 */
class World
{
public:
    /**
     * Reads the file (or its example file, which a note on a_Messages then names) and builds a
     * first generator to learn its kind and warnings. On failure sets a_Error to the reason, which
     * names the file, and returns nothing. The reader's messages go to a_Messages; without one
     * (the viewer) they go to standard output, as the reader writes them, and no note is written.
     * Every warning of the reading and of the first build also goes to a_Warnings as it comes.
     */
    static std::optional<World> open(const std::string& a_Path, std::string& a_Error,
                                     std::ostream* a_Messages = &std::cerr,
                                     cWarningSink& a_Warnings = LogWarningSink());

    /** A world of settings that are already in memory, opened as open() opens a file's. */
    explicit World(WorldSettings a_Settings, cWarningSink& a_Warnings = LogWarningSink());

    World(World&&) = default;
    World& operator=(World&&) = default;

    /** The world seed: value "Seed" of section "Seed", 0 when absent. */
    int seed() const { return m_Settings.seed(); }

    /** The kind of generator the settings build, as "BiomeGen" spells it, e.g. "MultiStepMap". */
    const std::string& generatorKind() const { return m_Kind; }

    /** Whether the kind gives the same map for every seed. */
    bool seedIndependent() const { return m_SeedIndependent; }

    /** The distinct configuration warnings of the first build, in order, without time stamps. */
    const std::vector<std::string>& warnings() const { return m_Warnings; }

    /** Every warning of the first build as a log line ("[hh:mm:ss] message\n"), repeats included. */
    const std::vector<std::string>& warningLines() const { return m_WarningLines; }

    const WorldSettings& settings() const { return m_Settings; }

    /** A new generator of the settings, or of the same settings with another seed. */
    std::unique_ptr<cBiomeGen> makeGenerator(std::optional<int> a_SeedOverride = std::nullopt) const;

    /** a_Count such generators, built on several threads (see WorldSettings::createGenerators). */
    std::vector<std::unique_ptr<cBiomeGen>>
    makeGenerators(std::size_t a_Count, std::optional<int> a_SeedOverride = std::nullopt) const;

    /** The generator that was built to learn the kind, the first time; a new one afterwards. */
    std::unique_ptr<cBiomeGen> takeFirstGenerator();

private:
    WorldSettings m_Settings;
    std::string m_Kind;
    bool m_SeedIndependent = false;
    std::vector<std::string> m_Warnings;
    std::vector<std::string> m_WarningLines;
    std::unique_ptr<cBiomeGen> m_FirstGenerator;
};
