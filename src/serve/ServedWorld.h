#pragma once

#include "world/WorldSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GeneratorPool;

/** One successful reading of the world file: what the server shows until the next one. */
struct ServedWorld
{
    /**
     * The fingerprint of what the tiles depend on (the settings the generator reads, the colour
     * table, the program version); part of every tile URL. Equal for every server and run of the
     * same map, and different for another map.
     */
    std::int64_t m_Generation;
    WorldSettings m_Settings;
    /** The generator kind that was built, e.g. "MultiStepMap". */
    std::string m_Generator;
    /** The configuration warnings that building the generator logged. */
    std::vector<std::string> m_Warnings;
};

/**
 * Reads the world file by the same path as the Generate command (WorldSettings::load), builds
 * a first generator to learn its kind, warnings and fingerprint, and leaves that generator in
 * a_Pool. On failure sets a_Error and returns nothing.
 */
std::shared_ptr<const ServedWorld> loadServedWorld(const std::string& a_Path, GeneratorPool& a_Pool,
                                                   std::string& a_Error);
