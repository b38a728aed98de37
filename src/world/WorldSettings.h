#pragma once

#include "generating/BiomeGen.h"
#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"
#include "support/Logging.h"

#include <memory>
#include <vector>

/**
 * The seed and generator settings of one world.ini, read once (World::open reads them). Generation is a pure
 * function of the seed, the settings and the chunk coordinates, so every generator built from here produces
 * the same maps; each worker thread gets its own, because generators keep working state.
 */
class WorldSettings
{
public:
    /** Takes settings that are already in memory and reads the seed from them, as load() does. */
    explicit WorldSettings(cIniFile a_Settings);

    /** The world seed: value "Seed" of section "Seed", 0 when absent. */
    int seed() const { return m_Seed; }

    /** The same settings with another world seed, as if the file named that seed. */
    WorldSettings withSeed(int a_Seed) const
    {
        WorldSettings copy = *this;
        copy.m_Seed = a_Seed;
        return copy;
    }

    /** The settings as every generator is configured from a copy of them. */
    const cIniFile& iniFile() const { return m_Settings; }

    /** A new generator configured from a private copy of the settings; warnings go to the log. */
    std::unique_ptr<cBiomeGen> createGenerator() const;

    /** The same, with the kind that was built; its warnings go to a_Warnings. */
    BuiltBiomeGen buildGenerator(cWarningSink& a_Warnings = LogWarningSink()) const;

    /** a_Count such generators, built at the same time on up to as many threads, since building one
     * can take a while (a long biome list is parsed for each); fewer threads when the settings are
     * so large that their copies would take much memory. An exception that building throws, such
     * as std::bad_alloc, is thrown here once all threads are done. */
    std::vector<std::unique_ptr<cBiomeGen>> createGenerators(std::size_t a_Count) const;

private:
    // The settings as they stand once the seed is read: each generator is configured from a copy in
    // exactly this state, as the viewer's generator is configured from its one cIniFile.
    cIniFile m_Settings;
    int m_Seed;
    std::size_t m_TextBytes; ///< the size of the settings' texts, which every build copies
};
