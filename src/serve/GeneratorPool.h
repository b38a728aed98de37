#pragma once

#include "generating/BiomeGen.h"
#include "operations/GeneratorSource.h"
#include "world/World.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct ServedWorld;

/**
 * Generators keep working state, so each is used by one thread at a time: a thread takes one for
 * a world generation and seed, uses it, and gives it back for the next request. At most a fixed
 * number wait idle; the oldest go first. A new generator is built on the thread that asks for
 * it, without holding the pool, so that requests for idle ones never wait on a build.
 */
class GeneratorPool
{
public:
    explicit GeneratorPool(std::size_t a_MaxIdle);

    /** An idle generator of that world and seed, or a new one. a_Seed overrides the file's seed. */
    std::unique_ptr<cBiomeGen> take(const ServedWorld& a_World, std::optional<int> a_Seed);

    /** Keeps a generator that take() returned for the same world and seed. */
    void give(const ServedWorld& a_World, std::optional<int> a_Seed, std::unique_ptr<cBiomeGen> a_Generator);

private:
    struct Idle
    {
        std::int64_t m_Generation;
        std::optional<int> m_Seed;
        std::unique_ptr<cBiomeGen> m_Generator;
    };

    std::size_t m_MaxIdle;
    std::mutex m_IdleMutex;
    std::list<Idle> m_Idle; ///< most recently given first
};

/** Generators of one world and seed lent by a pool to an operation, as a GeneratorSource. */
class PooledGenerators : public GeneratorSource
{
public:
    PooledGenerators(GeneratorPool& a_Pool, const ServedWorld& a_World, std::optional<int> a_Seed)
        : m_Pool(a_Pool), m_World(a_World), m_Seed(a_Seed)
    {
    }

    GeneratorList take(std::size_t a_Count) override;
    void giveBack(GeneratorList a_Generators) override;
    /** Built outside the pool, which keeps only generators of the world's own or requested seed. */
    std::unique_ptr<cBiomeGen> makeWithSeed(int a_Seed) const override;
    bool seedIndependent() const override;

private:
    GeneratorPool& m_Pool;
    const ServedWorld& m_World;
    std::optional<int> m_Seed;
};
