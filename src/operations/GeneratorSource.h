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

    /** A new generator of the same world with another seed, for scans over seeds; called from
     * several threads at once. */
    virtual std::unique_ptr<cBiomeGen> makeWithSeed(int a_Seed) const = 0;

    /** Whether the world's generator kind gives the same map for every seed. */
    virtual bool seedIndependent() const = 0;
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
    std::unique_ptr<cBiomeGen> makeWithSeed(int a_Seed) const override
    {
        return m_World.makeGenerator(a_Seed);
    }
    bool seedIndependent() const override { return m_World.seedIndependent(); }

private:
    World& m_World;
    std::optional<int> m_Seed;
};

/**
 * Generators that one worker holds for a whole job, lent to each operation it runs in turn: take()
 * hands over those it holds (building any more from a_Source), giveBack() keeps them for the next.
 * Whatever it holds at the end goes back to a_Source.
 */
class HeldGenerators : public GeneratorSource
{
public:
    HeldGenerators(GeneratorSource& a_Source, GeneratorList a_Held)
        : m_Source(a_Source), m_Held(std::move(a_Held))
    {
    }
    ~HeldGenerators() override { m_Source.giveBack(std::move(m_Held)); }

    HeldGenerators(const HeldGenerators&) = delete;
    HeldGenerators& operator=(const HeldGenerators&) = delete;

    /** How many generators it holds. */
    std::size_t size() const { return m_Held.size(); }

    GeneratorList take(std::size_t a_Count) override;
    void giveBack(GeneratorList a_Generators) override;
    std::unique_ptr<cBiomeGen> makeWithSeed(int a_Seed) const override
    {
        return m_Source.makeWithSeed(a_Seed);
    }
    bool seedIndependent() const override { return m_Source.seedIndependent(); }

private:
    GeneratorSource& m_Source;
    GeneratorList m_Held;
};
