// The view: its note without a source, the placeholder, where chunks land, which chunks it asks
// for and in what order, and what it draws when reports arrive late.

#include "app/BiomeView.h"
#include "app/testing/ImageChecks.h"
#include "chunks/testing/PoolDrain.h"
#include "chunks/testing/ScriptedSource.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{

using namespace std::chrono_literals;

constexpr int WaitMs = 60000;
constexpr auto SourceWait = 60s;

class BiomeViewTest : public ::testing::Test
{
protected:
    void TearDown() override { DrainThreadPool(); }

    /** Shows the view at a_Size and waits until its image has been made for that size. */
    static bool ShowAt(BiomeView& a_View, QSize a_Size)
    {
        a_View.resize(a_Size);
        a_View.show();
        return QTest::qWaitFor([&] { return a_View.image().size() == a_Size; }, WaitMs);
    }

    /** The number of chunks one redraw of an image of a_Size visits. */
    static int ChunksInRange(QSize a_Size)
    {
        const ChunkPlacement placement(a_Size.width(), a_Size.height(), 0.0, 0.0, 1);
        return placement.chunkCountX() * placement.chunkCountZ();
    }

    /** The picture a ScriptedSource with a_Tag gives, block (0, 0) at the integer halves. */
    static std::function<std::uint32_t(int, int)> ScriptedPicture(std::uint8_t a_Tag, QSize a_Size)
    {
        return [a_Tag, a_Size](int a_X, int a_Y)
        {
            const int blockX = a_X - a_Size.width() / 2;
            const int blockZ = a_Y - a_Size.height() / 2;
            return ScriptedSource::pixel(a_Tag, FloorDiv(blockX, 16), FloorDiv(blockZ, 16),
                                         FloorMod(blockX, 16), FloorMod(blockZ, 16));
        };
    }

    static std::function<std::uint32_t(int, int)> Placeholder(QSize a_Size)
    {
        return [a_Size](int a_X, int a_Y)
        { return PlaceholderWord(a_X, a_Y, a_Size.width(), a_Size.height()); };
    }
};

TEST_F(BiomeViewTest, SizeHints)
{
    BiomeView view;
    EXPECT_EQ(view.sizeHint(), QSize(800, 600));
    EXPECT_EQ(view.minimumSizeHint(), QSize(300, 300));
}

TEST_F(BiomeViewTest, WithoutSourcePaintsOnlyTheCentredNote)
{
    BiomeView view;
    ASSERT_TRUE(ShowAt(view, QSize(400, 300)));
    const QImage shot = view.grab().toImage();
    const QRgb background = shot.pixel(0, 0);
    int nearCentre = 0;
    int elsewhere = 0;
    for (int y = 0; y < shot.height(); ++y)
    {
        for (int x = 0; x < shot.width(); ++x)
        {
            if (shot.pixel(x, y) != background)
            {
                const bool central = (std::abs(x - 200) < 120) && (std::abs(y - 150) < 20);
                ++(central ? nearCentre : elsewhere);
            }
        }
    }
    EXPECT_GT(nearCentre, 50) << "no text drawn around the centre";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_FALSE(view.cache().hasSource());
}

TEST_F(BiomeViewTest, PlaceholderUntilChunksArriveThenChunksAtTheIntegerHalves)
{
    const QSize size(801, 601);
    BiomeView view;
    ASSERT_TRUE(ShowAt(view, size));
    auto source = std::make_shared<ScriptedSource>(1);
    source->hold();
    QSignalSpy arrived(&view.cache(), &ChunkCache::chunkAvailable);

    view.setSource(source);
    // Dark 68 at the top left of each chunk, light 136, in 8-pixel squares; nothing uninitialised.
    EXPECT_EQ(FirstMismatch(view.image(), Placeholder(size)), QString());
    EXPECT_EQ(PixelWord(view.image(), 400, 300), 0xFF444444u);
    EXPECT_EQ(PixelWord(view.image(), 408, 300), 0xFF888888u);
    EXPECT_EQ(PixelWord(view.image(), 408, 308), 0xFF444444u);

    source->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == ChunksInRange(size); }, WaitMs));
    EXPECT_EQ(FirstMismatch(view.image(), ScriptedPicture(1, size)), QString());
    // Chunk (0, 0) starts at (400, 300); chunk (-1, -1) ends right before it.
    EXPECT_EQ(PixelWord(view.image(), 400, 300), ScriptedSource::pixel(1, 0, 0, 0, 0));
    EXPECT_EQ(PixelWord(view.image(), 399, 299), ScriptedSource::pixel(1, -1, -1, 15, 15));
    EXPECT_EQ(PixelWord(view.image(), 800, 600), ScriptedSource::pixel(1, 25, 18, 0, 12));

    // What is painted is the image, placed at the widget's origin.
    view.repaint();
    const QImage shot = view.grab().toImage();
    for (const QPoint& point : {QPoint(0, 0), QPoint(399, 299), QPoint(400, 300), QPoint(800, 600)})
    {
        EXPECT_EQ(shot.pixel(point) & 0xFFFFFFu, PixelWord(view.image(), point.x(), point.y()) & 0xFFFFFFu)
            << point.x() << ", " << point.y();
    }
}

/** Limits the global pool to one worker, so that queued loaders run in the order they were queued. */
class SingleWorkerPool
{
public:
    SingleWorkerPool() { QThreadPool::globalInstance()->setMaxThreadCount(1); }
    ~SingleWorkerPool()
    {
        DrainThreadPool();
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    }
};

TEST_F(BiomeViewTest, RequestsTheWholeRangeRowByRowOncePerChunk)
{
    const SingleWorkerPool pool;
    BiomeView view;
    ASSERT_TRUE(ShowAt(view, QSize(800, 600)));
    auto source = std::make_shared<ScriptedSource>();
    view.setSource(source);
    ASSERT_TRUE(source->waitForRequests(2120, SourceWait));
    DrainThreadPool();

    std::vector<ChunkCoords> expected;
    for (int z = -19; z <= 20; ++z)
    {
        for (int x = -26; x <= 26; ++x)
        {
            expected.emplace_back(x, z);
        }
    }
    EXPECT_EQ(source->requests(), expected);

    // Once in the cache, chunks are not requested from the source again.
    view.redraw();
    view.redraw();
    DrainThreadPool();
    EXPECT_EQ(source->requestCount(), 2120);
}

TEST_F(BiomeViewTest, ChunksOfAReplacedSourceNeverReappear)
{
    const QSize size(300, 300);
    BiomeView view;
    ASSERT_TRUE(ShowAt(view, size));
    auto oldSource = std::make_shared<ScriptedSource>(1);
    auto newSource = std::make_shared<ScriptedSource>(2);
    oldSource->hold();
    newSource->hold();
    QSignalSpy arrived(&view.cache(), &ChunkCache::chunkAvailable);

    view.setSource(oldSource);
    ASSERT_TRUE(oldSource->waitForRequests(1, SourceWait));
    view.setSource(newSource);
    oldSource->release();
    // The old loader that was running finishes, the others never start, and the old source is let
    // go; none of them is reported, and the view keeps the new source's placeholders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return oldSource.use_count() == 1; }, WaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(oldSource->requestCount(), 1);
    EXPECT_EQ(arrived.count(), 0);
    EXPECT_EQ(FirstMismatch(view.image(), Placeholder(size)), QString());

    newSource->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.count() == ChunksInRange(size); }, WaitMs));
    EXPECT_EQ(FirstMismatch(view.image(), ScriptedPicture(2, size)), QString());
}

TEST_F(BiomeViewTest, ResizeRedrawsEveryPixelOfTheNewImage)
{
    BiomeView view;
    ASSERT_TRUE(ShowAt(view, QSize(300, 300)));
    auto source = std::make_shared<ScriptedSource>(3);
    view.setSource(source);
    const QSize larger(347, 333);
    ASSERT_TRUE(ShowAt(view, larger));
    const auto picture = ScriptedPicture(3, larger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FirstMismatch(view.image(), picture).isEmpty(); }, WaitMs))
        << FirstMismatch(view.image(), picture).toStdString();
}

} // namespace
