// Destroying a cache while its loaders finish, many times over: every hand-off between the GUI
// thread and the workers must be ordered (ThreadSanitizer) and nothing may be left behind
// (LeakSanitizer), however the last report and the cache's end interleave.

#include "chunks/ChunkCache.h"
#include "chunks/testing/PoolDrain.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{

/** Fills at once with a flat image and counts its live instances, so that leaks show. */
class InstantSource : public ChunkSource
{
public:
    explicit InstantSource(std::atomic<int>& a_Alive) : m_Alive(a_Alive) { ++m_Alive; }
    ~InstantSource() override { --m_Alive; }

    void fillChunk(int, int, ChunkPtr a_DestChunk) override
    {
        ChunkImage image;
        image.fill(0x5A);
        a_DestChunk->setImage(image);
    }

private:
    std::atomic<int>& m_Alive;
};

TEST(ChunkCacheTeardownTest, CacheDestroyedWhileLoadersFinishLeavesNothingBehind)
{
    // Few chunks per round, so that the cache's end often meets the last loaders' reports.
    constexpr int Rounds = 3000;
    constexpr int ChunksPerRound = 4;
    std::atomic<int> sourcesAlive{0};
    for (int round = 0; round < Rounds; ++round)
    {
        auto cache = std::make_unique<ChunkCache>();
        cache->setSource(std::make_shared<InstantSource>(sourcesAlive));
        for (int i = 0; i < ChunksPerRound; ++i)
        {
            EXPECT_EQ(cache->getChunk(i, round), nullptr);
        }
        if (round % 2 == 0)
        {
            // Some reports are already queued when the cache goes.
            QCoreApplication::processEvents();
        }
        cache.reset();
    }
    DrainThreadPool();
    EXPECT_EQ(sourcesAlive.load(), 0);
}

} // namespace
