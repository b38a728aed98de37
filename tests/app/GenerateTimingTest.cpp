// The timing harness stays usable: it reports a complete picture for a real configuration and
// nothing for a file that cannot be read. (How fast is for the benchmarks to say.)

#include "app/timing/GenerateTiming.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace
{

TEST(GenerateTimingTest, ReportsEveryChunkOfTheFirstRedraw)
{
    const auto timing = TimeGenerate(BIOMEVIEWER_SOURCE_DIR "/examples/checkerboard/world.ini",
                                     QSize(320, 310), std::chrono::minutes(2));
    ASSERT_TRUE(timing.has_value());
    EXPECT_EQ(timing->m_ChunkCount, (320 / 16 + 3) * (310 / 16 + 3));
    EXPECT_LE(timing->m_ToFirstRedraw, timing->m_ToLastChunk);
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

TEST(GenerateTimingTest, UnreadableFileGivesNoTiming)
{
    EXPECT_FALSE(
        TimeGenerate("/nonexistent/world.ini", QSize(300, 300), std::chrono::minutes(1)).has_value());
}

} // namespace
