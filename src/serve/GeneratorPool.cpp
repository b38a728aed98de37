/*
 * Moves generators between a locked idle list and their borrowers: take() hands over a match or
 * builds a new one, and give() puts it back at the front. PooledGenerators ties one pool, world
 * and seed together and holds pool and world by reference, so both must outlive it.
 */
#include "serve/GeneratorPool.h"

#include "serve/ServedWorld.h"
#include "world/World.h"

GeneratorPool::GeneratorPool(std::size_t a_MaxIdle) : m_MaxIdle(a_MaxIdle) {}

std::unique_ptr<cBiomeGen> GeneratorPool::take(const ServedWorld& a_World, std::optional<int> a_Seed)
{
    {
        std::lock_guard<std::mutex> lock(m_IdleMutex);
        for (auto idle = m_Idle.begin(); idle != m_Idle.end(); ++idle)
        {
            // An empty seed equals only another empty one, so a generator taken without a seed is
            // not reused for an explicit seed, even one of the same value.
            if ((idle->m_Generation == a_World.m_Generation) && (idle->m_Seed == a_Seed))
            {
                std::unique_ptr<cBiomeGen> generator = std::move(idle->m_Generator);
                m_Idle.erase(idle);
                return generator;
            }
        }
    }
    // Its warnings only repeat those that opening the world reported.
    return a_World.m_World.makeGenerator(a_Seed);
}

void GeneratorPool::give(const ServedWorld& a_World, std::optional<int> a_Seed,
                         std::unique_ptr<cBiomeGen> a_Generator)
{
    // Declared before the lock and so destroyed after it: a generator that is pushed out is freed
    // once the mutex is released.
    std::unique_ptr<cBiomeGen> dropped;
    std::lock_guard<std::mutex> lock(m_IdleMutex);
    m_Idle.push_front(Idle{a_World.m_Generation, a_Seed, std::move(a_Generator)});
    // With m_MaxIdle at 0, the generator just given is itself the last and is dropped.
    if (m_Idle.size() > m_MaxIdle)
    {
        dropped = std::move(m_Idle.back().m_Generator);
        m_Idle.pop_back();
    }
}

GeneratorList PooledGenerators::take(std::size_t a_Count)
{
    GeneratorList generators;
    while (generators.size() < a_Count)
    {
        generators.push_back(m_Pool.take(m_World, m_Seed));
    }
    return generators;
}

void PooledGenerators::giveBack(GeneratorList a_Generators)
{
    for (std::unique_ptr<cBiomeGen>& generator : a_Generators)
    {
        m_Pool.give(m_World, m_Seed, std::move(generator));
    }
}

std::unique_ptr<cBiomeGen> PooledGenerators::makeWithSeed(int a_Seed) const
{
    return m_World.m_World.makeGenerator(a_Seed);
}

bool PooledGenerators::seedIndependent() const
{
    return m_World.m_World.seedIndependent();
}
