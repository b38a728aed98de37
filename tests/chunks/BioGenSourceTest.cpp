// The generator-backed source: coordinates pass through unchanged, biomes become their colours,
// and calls of one source never overlap, whatever the number of threads.

#include "chunks/BioGenSource.h"
#include "render/BiomeColours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

/** Writes a map that depends on the coordinates and records the calls. */
class PatternGen : public cBiomeGen
{
public:
    explicit PatternGen(std::vector<std::pair<int, int>>& a_Calls, bool& a_Destroyed)
        : m_Calls(a_Calls), m_Destroyed(a_Destroyed)
    {
    }
    ~PatternGen() override { m_Destroyed = true; }

    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        m_Calls.emplace_back(a_ChunkX, a_ChunkZ);
        a_BiomeMap = MapFor(a_ChunkX, a_ChunkZ);
    }

    static BiomeMap MapFor(int a_ChunkX, int a_ChunkZ)
    {
        BiomeMap map;
        for (int i = 0; i < 256; ++i)
        {
            map[i] = static_cast<BiomeType>((i + a_ChunkX * 3 + a_ChunkZ * 5) % 40);
        }
        return map;
    }

private:
    std::vector<std::pair<int, int>>& m_Calls;
    bool& m_Destroyed;
};

TEST(BioGenSourceTest, FillsTheChunkWithTheColoursOfTheGeneratedBiomes)
{
    std::vector<std::pair<int, int>> calls;
    bool destroyed = false;
    {
        BioGenSource source(std::make_unique<PatternGen>(calls, destroyed));
        auto chunk = std::make_shared<Chunk>();
        EXPECT_FALSE(chunk->isLoaded());
        source.fillChunk(-7, 123456, chunk);

        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{-7, 123456}}));
        ASSERT_TRUE(chunk->isLoaded());
        ChunkImage expected;
        BiomeMapToImage(PatternGen::MapFor(-7, 123456), expected);
        EXPECT_EQ(chunk->getImage(), expected);
        EXPECT_FALSE(destroyed);
    }
    // The source is the generator's only owner.
    EXPECT_TRUE(destroyed);
}

TEST(BioGenSourceTest, ToleratesMissingGeneratorAndChunk)
{
    BioGenSource withoutGenerator(nullptr);
    auto chunk = std::make_shared<Chunk>();
    withoutGenerator.fillChunk(0, 0, chunk);
    ASSERT_TRUE(chunk->isLoaded());
    for (std::size_t i = 0; i < chunk->getImage().size(); ++i)
    {
        EXPECT_EQ(chunk->getImage()[i], 0x7F) << "byte " << i;
    }
    withoutGenerator.fillChunk(0, 0, nullptr);
}

/**
 * The first call waits inside the generator until the second caller is at the source's door and
 * then gives it a generous moment to come in alongside; a second call that does get in records the
 * overlap. The second call also notes whether the first call's chunk was complete when it began.
 */
class OverlapDetectingGen : public cBiomeGen
{
public:
    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Inside;
        ++m_Entered;
        m_Overlapped = m_Overlapped || (m_Inside > 1);
        m_Changed.notify_all();
        if (m_Entered == 1)
        {
            m_Changed.wait_for(lock, 30s, [this] { return m_SecondCallerReady; });
            m_Changed.wait_for(lock, 300ms, [this] { return m_Entered > 1; });
        }
        else
        {
            m_FirstWasLoaded = m_FirstChunk && m_FirstChunk->isLoaded();
        }
        a_BiomeMap.fill(static_cast<BiomeType>(a_ChunkX + a_ChunkZ));
        --m_Inside;
    }

    void waitForFirstCall()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait_for(lock, 30s, [this] { return m_Entered > 0; });
    }

    void announceSecondCaller()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_SecondCallerReady = true;
        m_Changed.notify_all();
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_SecondCallerReady = false;
    int m_Inside = 0;
    int m_Entered = 0;
    bool m_Overlapped = false;
    bool m_FirstWasLoaded = false;
    ChunkPtr m_FirstChunk;
};

TEST(BioGenSourceTest, CallsOfOneSourceRunOneAfterAnother)
{
    auto generator = std::make_unique<OverlapDetectingGen>();
    OverlapDetectingGen& observer = *generator;
    BioGenSource source(std::move(generator));
    auto first = std::make_shared<Chunk>();
    auto second = std::make_shared<Chunk>();
    observer.m_FirstChunk = first;

    std::thread firstCaller([&] { source.fillChunk(1, 1, first); });
    observer.waitForFirstCall();
    std::thread secondCaller(
        [&]
        {
            observer.announceSecondCaller();
            source.fillChunk(2, 2, second);
        });
    firstCaller.join();
    secondCaller.join();

    EXPECT_EQ(observer.m_Entered, 2);
    EXPECT_FALSE(observer.m_Overlapped);
    // The second generation began only after the first chunk was stored and marked loaded.
    EXPECT_TRUE(observer.m_FirstWasLoaded);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_TRUE(second->isLoaded());
}

} // namespace
