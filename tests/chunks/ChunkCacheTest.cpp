// The cache's contract with the view: one loader per miss, least-recently-used eviction, the
// 16-bit key, source replacement and destruction while loaders are still at work.

#include "chunks/ChunkCache.h"
#include "chunks/testing/PoolDrain.h"
#include "chunks/testing/ScriptedSource.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace
{

using namespace std::chrono_literals;

constexpr int WaitMs = 30000;
constexpr auto SourceWait = 30s;

std::set<ChunkCoords> ReportedCoords(const QSignalSpy& a_Spy)
{
    std::set<ChunkCoords> result;
    for (const auto& arguments : a_Spy)
    {
        result.emplace(arguments.at(0).toInt(), arguments.at(1).toInt());
    }
    return result;
}

class ChunkCacheTest : public ::testing::Test
{
protected:
    void TearDown() override { DrainThreadPool(); }

    /** Requests a chunk and waits until the cache hands it out loaded. */
    ChunkPtr loadChunk(ChunkCache& a_Cache, int a_ChunkX, int a_ChunkZ)
    {
        ChunkPtr chunk;
        const bool loaded = QTest::qWaitFor(
            [&] { return (chunk = a_Cache.getChunk(a_ChunkX, a_ChunkZ)) != nullptr; }, WaitMs);
        EXPECT_TRUE(loaded) << "chunk " << a_ChunkX << ", " << a_ChunkZ << " never arrived";
        return chunk;
    }
};

TEST_F(ChunkCacheTest, MissStartsOneLoaderAndTheFilledChunkFollowsItsReport)
{
    ChunkCache cache;
    auto source = std::make_shared<ScriptedSource>(7);
    source->hold();
    cache.setSource(source);
    QSignalSpy available(&cache, &ChunkCache::chunkAvailable);

    EXPECT_EQ(cache.getChunk(3, -4), nullptr);
    ASSERT_TRUE(source->waitForRequests(1, SourceWait));
    // Still being produced: another empty answer and no second loader.
    EXPECT_EQ(cache.getChunk(3, -4), nullptr);
    EXPECT_EQ(cache.getChunk(3, -4), nullptr);

    source->release();
    ASSERT_TRUE(available.wait(WaitMs));
    EXPECT_EQ(available.takeFirst(), (QList<QVariant>{3, -4}));
    const ChunkPtr chunk = cache.getChunk(3, -4);
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->isLoaded());
    EXPECT_EQ(chunk->getImage(), ScriptedSource::imageFor(7, 3, -4));
    EXPECT_EQ(cache.getChunk(3, -4), chunk);

    DrainThreadPool();
    EXPECT_EQ(source->requests(), (std::vector<ChunkCoords>{{3, -4}}));
    EXPECT_EQ(available.count(), 0);
}

TEST_F(ChunkCacheTest, WithoutSourceAnswersEmptyAndStartsNothing)
{
    ChunkCache cache;
    QSignalSpy available(&cache, &ChunkCache::chunkAvailable);
    EXPECT_FALSE(cache.hasSource());
    EXPECT_EQ(cache.getChunk(0, 0), nullptr);
    DrainThreadPool();
    EXPECT_EQ(available.count(), 0);
}

TEST(ChunkCacheKey, KeepsSixteenBitsOfEachCoordinate)
{
    struct Case
    {
        int m_ChunkX;
        int m_ChunkZ;
        unsigned m_Key;
    };
    const Case cases[] = {
        {0, 0, 0x00000000u},
        {1, 2, 0x00010002u},
        {-1, -1, 0xFFFFFFFFu},
        {65536, 0, 0x00000000u},
        {0, 65536, 0x00000000u},
        {-32768, 32767, 0x80007FFFu},
        {32767, -32768, 0x7FFF8000u},
        {INT_MIN, INT_MAX, 0x0000FFFFu},
        {INT_MAX, INT_MIN, 0xFFFF0000u},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(static_cast<unsigned>(ChunkCache::chunkKey(c.m_ChunkX, c.m_ChunkZ)), c.m_Key)
            << "chunk " << c.m_ChunkX << ", " << c.m_ChunkZ;
    }
}

TEST_F(ChunkCacheTest, CoordinatesThatShareAKeyShareTheEntry)
{
    ChunkCache cache;
    auto source = std::make_shared<ScriptedSource>();
    cache.setSource(source);
    const ChunkPtr origin = loadChunk(cache, 0, 0);
    ASSERT_NE(origin, nullptr);

    EXPECT_EQ(cache.getChunk(65536, 0), origin);
    EXPECT_EQ(cache.getChunk(0, 65536), origin);
    EXPECT_EQ(cache.getChunk(-65536, 131072), origin);
    DrainThreadPool();
    EXPECT_EQ(source->requestCount(), 1);
}

TEST_F(ChunkCacheTest, RequestedChunkBecomesMostRecentlyUsed)
{
    // Room for three entries, so that eviction can be observed.
    ChunkCache cache(3 * ChunkCache::ChunkCost);
    auto source = std::make_shared<ScriptedSource>();
    cache.setSource(source);
    const ChunkPtr a = loadChunk(cache, 0, 0);
    const ChunkPtr b = loadChunk(cache, 1, 0);
    const ChunkPtr c = loadChunk(cache, 2, 0);
    ASSERT_TRUE(a && b && c);

    EXPECT_EQ(cache.getChunk(0, 0), a); // a is now the most recent, b the least
    ASSERT_NE(loadChunk(cache, 3, 0), nullptr);
    EXPECT_EQ(cache.getChunk(1, 0), nullptr); // b was evicted: a new loader starts
    EXPECT_EQ(cache.getChunk(0, 0), a);
    DrainThreadPool();
    EXPECT_EQ(source->requests(), (std::vector<ChunkCoords>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 0}}));

    // A pointer handed out before the eviction keeps its chunk unchanged.
    EXPECT_TRUE(b->isLoaded());
    EXPECT_EQ(b->getImage(), ScriptedSource::imageFor(1, 1, 0));
}

TEST_F(ChunkCacheTest, SetSourceStopsTheOldLoadersAndRelaysOnlyTheNewSource)
{
    ChunkCache cache;
    auto oldSource = std::make_shared<ScriptedSource>(1);
    auto newSource = std::make_shared<ScriptedSource>(2);
    cache.setSource(oldSource);
    const ChunkPtr earlier = loadChunk(cache, 5, 5);
    ASSERT_NE(earlier, nullptr);
    DrainThreadPool(); // its report, too

    oldSource->hold();
    EXPECT_EQ(cache.getChunk(0, 0), nullptr);
    EXPECT_EQ(cache.getChunk(1, 0), nullptr);
    ASSERT_TRUE(oldSource->waitForRequests(2, SourceWait)); // (5, 5), then (0, 0) is being filled
    QSignalSpy available(&cache, &ChunkCache::chunkAvailable);
    cache.setSource(newSource);
    oldSource->release();
    DrainThreadPool();

    // The running loader finished with the old source; the waiting one never started. Neither is
    // relayed: a report would only make the view ask the new source's cache again.
    EXPECT_EQ(oldSource->requests(), (std::vector<ChunkCoords>{{5, 5}, {0, 0}}));
    EXPECT_EQ(available.count(), 0);
    EXPECT_EQ(oldSource.use_count(), 1);

    // Their chunks are gone: the next requests miss and use the new source, in request order.
    EXPECT_EQ(cache.getChunk(0, 0), nullptr);
    EXPECT_EQ(cache.getChunk(5, 5), nullptr);
    const ChunkPtr replaced = loadChunk(cache, 0, 0);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getImage(), ScriptedSource::imageFor(2, 0, 0));
    DrainThreadPool();
    EXPECT_EQ(newSource->requests(), (std::vector<ChunkCoords>{{0, 0}, {5, 5}}));
    EXPECT_EQ(ReportedCoords(available), (std::set<ChunkCoords>{{0, 0}, {5, 5}}));
    EXPECT_EQ(available.count(), 2);

    EXPECT_TRUE(earlier->isLoaded());
    EXPECT_EQ(earlier->getImage(), ScriptedSource::imageFor(1, 5, 5));
}

TEST_F(ChunkCacheTest, LoadersOfOneSourceRunInRequestOrderWhateverThePoolSize)
{
    ChunkCache cache;
    auto source = std::make_shared<ScriptedSource>();
    QSignalSpy available(&cache, &ChunkCache::chunkAvailable);
    cache.setSource(source);
    std::vector<ChunkCoords> requested;
    for (int z = -3; z <= 3; ++z)
    {
        for (int x = -20; x <= 20; ++x)
        {
            EXPECT_EQ(cache.getChunk(x, z), nullptr);
            requested.emplace_back(x, z);
        }
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return available.count() == static_cast<int>(requested.size()); }, WaitMs));
    DrainThreadPool();
    EXPECT_EQ(source->requests(), requested);
    std::vector<ChunkCoords> reported;
    for (const auto& arguments : available)
    {
        reported.emplace_back(arguments.at(0).toInt(), arguments.at(1).toInt());
    }
    EXPECT_EQ(reported, requested);
}

/** Counts its fills into a slot that outlives it, and lets each fill through only once the gate opens. */
class GatedSource : public ChunkSource
{
public:
    struct Gate
    {
        std::mutex m_Mutex;
        std::condition_variable m_Opened;
        bool m_Open = false;
    };

    GatedSource(Gate& a_Gate, std::atomic<int>& a_Fills) : m_Gate(a_Gate), m_Fills(a_Fills) {}

    void fillChunk(int a_ChunkX, int a_ChunkZ, ChunkPtr a_DestChunk) override
    {
        ++m_Fills;
        {
            std::unique_lock<std::mutex> lock(m_Gate.m_Mutex);
            m_Gate.m_Opened.wait_for(lock, SourceWait, [this] { return m_Gate.m_Open; });
        }
        a_DestChunk->setImage(ScriptedSource::imageFor(9, a_ChunkX, a_ChunkZ));
    }

    static void Open(Gate& a_Gate)
    {
        std::lock_guard<std::mutex> lock(a_Gate.m_Mutex);
        a_Gate.m_Open = true;
        a_Gate.m_Opened.notify_all();
    }

private:
    Gate& m_Gate;
    std::atomic<int>& m_Fills;
};

TEST_F(ChunkCacheTest, QuickSwapsLeaveNoReplacedSourceAtWork)
{
    constexpr int Swaps = 200;
    constexpr int ChunksPerSource = 40;
    GatedSource::Gate gate;
    std::vector<std::atomic<int>> fills(Swaps);
    std::vector<std::weak_ptr<ChunkSource>> sources;
    ChunkCache cache;
    QSignalSpy available(&cache, &ChunkCache::chunkAvailable);
    for (int swap = 0; swap < Swaps; ++swap)
    {
        auto source = std::make_shared<GatedSource>(gate, fills[swap]);
        sources.push_back(source);
        cache.setSource(std::move(source));
        for (int i = 0; i < ChunksPerSource; ++i)
        {
            EXPECT_EQ(cache.getChunk(i, swap), nullptr);
        }
    }
    GatedSource::Open(gate);

    // Each replaced source finishes at most the one chunk it was filling and is then let go,
    // without waiting for the pool: nothing is left queued for it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            return std::all_of(sources.begin(), sources.end() - 1,
                               [](const auto& a_Source) { return a_Source.expired(); });
        },
        WaitMs));
    for (int swap = 0; swap + 1 < Swaps; ++swap)
    {
        EXPECT_LE(fills[swap].load(), 1) << "source " << swap;
    }

    // The current source gets all of its chunks, and only its chunks are reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return available.count() >= ChunksPerSource; }, WaitMs));
    DrainThreadPool();
    EXPECT_EQ(fills[Swaps - 1].load(), ChunksPerSource);
    std::set<ChunkCoords> expected;
    for (int i = 0; i < ChunksPerSource; ++i)
    {
        expected.emplace(i, Swaps - 1);
    }
    EXPECT_EQ(ReportedCoords(available), expected);
    EXPECT_EQ(available.count(), ChunksPerSource);
}

TEST_F(ChunkCacheTest, ReplacedSourceIsFreedWithItsLastLoader)
{
    ChunkCache cache;
    auto oldSource = std::make_shared<ScriptedSource>(1);
    oldSource->hold();
    cache.setSource(oldSource);
    EXPECT_EQ(cache.getChunk(0, 0), nullptr);
    ASSERT_TRUE(oldSource->waitForRequests(1, SourceWait));
    cache.setSource(std::make_shared<ScriptedSource>(2));

    EXPECT_EQ(oldSource.use_count(), 2); // this test and the running loader
    oldSource->release();
    DrainThreadPool();
    EXPECT_EQ(oldSource.use_count(), 1);
}

// Destroying the cache drops the loaders that have not started; the one being run finishes on its
// own, nobody hears of it, and every chunk and the source are freed once it is done.
class ChunkCacheDestructionTest : public ChunkCacheTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ChunkCacheDestructionTest, LoadersOutliveTheCacheSilently)
{
    const bool reportsPending = GetParam();
    auto source = std::make_shared<ScriptedSource>();
    auto cache = std::make_unique<ChunkCache>();
    QSignalSpy available(cache.get(), &ChunkCache::chunkAvailable);
    cache->setSource(source);
    source->hold();
    // More chunks than pool threads, so that some loaders are still queued.
    const int chunkCount = 4 * std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    for (int i = 0; i < chunkCount; ++i)
    {
        EXPECT_EQ(cache->getChunk(i, -i), nullptr);
    }
    ASSERT_TRUE(source->waitForRequests(1, SourceWait));

    if (reportsPending)
    {
        // Every loader finishes and posts its report before the cache goes away.
        source->release();
        QThreadPool::globalInstance()->waitForDone();
        cache.reset();
    }
    else
    {
        cache.reset();
        source->release();
    }
    DrainThreadPool();

    EXPECT_EQ(available.count(), 0);
    EXPECT_EQ(source->requestCount(), reportsPending ? chunkCount : 1);
    for (const auto& chunk : source->filledChunks())
    {
        EXPECT_TRUE(chunk.expired());
    }
    EXPECT_EQ(source.use_count(), 1); // no loader holds it any more
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterLoadersFinish, ChunkCacheDestructionTest,
                         ::testing::Values(false, true),
                         [](const auto& a_Info)
                         { return a_Info.param ? "ReportsPending" : "LoadersRunning"; });

} // namespace
