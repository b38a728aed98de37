#pragma once

#include "generating/BiomeGen.h"
#include "support/IniFile.h"

#include <memory>
#include <optional>
#include <string>

/**
 * The seed and generator settings of one world.ini, read once. Generation is a pure function of
 * the seed, the settings and the chunk coordinates, so every generator built from here produces
 * the same maps; each worker thread gets its own, because generators keep working state.
 */
class WorldSettings
{
public:
    /** Reads the file the way the viewer's Generate command does; on failure sets a_Error and returns
     * nothing. */
    static std::optional<WorldSettings> load(const std::string& a_Path, std::string& a_Error);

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

    /** A new generator configured from a private copy of the settings; warnings go to the log. */
    std::unique_ptr<cBiomeGen> createGenerator() const;

private:
    // The settings as they stand once the seed is read: each generator is configured from a copy in
    // exactly this state, as the viewer's generator is configured from its one cIniFile.
    cIniFile m_Settings;
    int m_Seed;
};
