#pragma once

#include "render/MapRenderer.h"
#include "world/World.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

/**
 * Where an operation gets the generators it works with, and where it leaves them: a front end
 * that runs once builds them from its world, the server lends them from its pool. Generators
 * keep working state, so each serves one thread at a time.
 */
class GeneratorSource
{
public:
    virtual ~GeneratorSource() = default;

    /** a_Count generators of the world, with the source's seed. */
    virtual GeneratorList take(std::size_t a_Count) = 0;

    /** Generators that take() gave, once the operation is done with them. */
    virtual void giveBack(GeneratorList a_Generators) { (void)a_Generators; }
};

/**
 * Generators built from one opened world: its first generator, then others built on several
 * threads at once. Built only for the operation, they go when it gives them back.
 */
class WorldGenerators : public GeneratorSource
{
public:
    explicit WorldGenerators(World& a_World, std::optional<int> a_SeedOverride = std::nullopt)
        : m_World(a_World), m_Seed(a_SeedOverride)
    {
    }

    GeneratorList take(std::size_t a_Count) override;

private:
    World& m_World;
    std::optional<int> m_Seed;
};
