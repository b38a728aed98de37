#pragma once

#include "world/World.h"

#include <cstdint>
#include <memory>
#include <string>

class GeneratorPool;

/** One successful reading of the world file: what the server shows until the next one. */
struct ServedWorld
{
    /** Grows with every successful reading; part of every tile URL. */
    std::int64_t m_Generation;
    World m_World;
};

/**
 * Opens the world file as every front end does (World::open), through a_Pool so that the
 * warnings are those of this world's first generator alone, and leaves that generator in
 * a_Pool. On failure sets a_Error and returns nothing.
 */
std::shared_ptr<const ServedWorld> loadServedWorld(const std::string& a_Path, std::int64_t a_Generation,
                                                   GeneratorPool& a_Pool, std::string& a_Error);
