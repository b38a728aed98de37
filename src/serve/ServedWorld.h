#pragma once

#include "world/World.h"

#include <cstdint>
#include <memory>
#include <string>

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
    World m_World;
};

/**
 * Opens the world file as every front end does (World::open), with the warnings of this world's
 * first generator, fingerprints what the tiles depend on, and leaves the generators it built in
 * a_Pool. Holds no lock while it reads and builds, so requests go on meanwhile. On failure sets
 * a_Error and returns nothing.
 */
std::shared_ptr<const ServedWorld> loadServedWorld(const std::string& a_Path, GeneratorPool& a_Pool,
                                                   std::string& a_Error);
