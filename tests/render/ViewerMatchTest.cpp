// The tool's default picture is the one the viewer shows once every chunk has arrived.

#include "support/ToolTesting.h"

#include "app/BiomeSourceFromIni.h"
#include "app/BiomeView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <set>
#include <utility>

namespace
{

constexpr int ViewWidth = 800;
constexpr int ViewHeight = 600;

/** Shows the example in a headless view and waits, with a deadline, until every requested chunk has arrived.
 */
bool fillView(BiomeView& a_View, const std::string& a_WorldIni)
{
    a_View.resize(ViewWidth, ViewHeight);
    a_View.show();
    QElapsedTimer deadline;
    deadline.start();
    while ((a_View.image().size() != QSize(ViewWidth, ViewHeight)) && (deadline.elapsed() < 10000))
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (a_View.image().size() != QSize(ViewWidth, ViewHeight))
    {
        ADD_FAILURE() << "the view never got its size";
        return false;
    }

    const ChunkPlacement placement(ViewWidth, ViewHeight, 0.0, 0.0, 1);
    const std::size_t expected = static_cast<std::size_t>(placement.chunkCountX() * placement.chunkCountZ());
    std::set<std::pair<int, int>> arrived;
    // Connected after the view's own connection, so the view has drawn a chunk when it is counted.
    const auto connection =
        QObject::connect(&a_View.cache(), &ChunkCache::chunkAvailable,
                         [&](int a_ChunkX, int a_ChunkZ) { arrived.emplace(a_ChunkX, a_ChunkZ); });
    ChunkSourcePtr source = BiomeSourceFromIni(a_WorldIni);
    if (!source)
    {
        ADD_FAILURE() << "the viewer cannot read " << a_WorldIni;
        return false;
    }
    a_View.setSource(std::move(source));
    while ((arrived.size() < expected) && (deadline.elapsed() < 100000))
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QObject::disconnect(connection);
    EXPECT_EQ(arrived.size(), expected) << "chunks still missing at the deadline";
    return arrived.size() == expected;
}

TEST(ViewerMatchTest, DefaultRenderIsTheViewersPicture)
{
    const std::vector<std::string> examples = exampleNames();
    ASSERT_FALSE(examples.empty());
    for (const std::string& example : examples)
    {
        const auto world = loadExample(example);
        ASSERT_TRUE(world);
        BiomeView view;
        ASSERT_TRUE(fillView(view, examplePath(example))) << example;
        const QImage picture = renderPicture(*world, MapView{}, 4);
        EXPECT_TRUE(haveSamePixels(picture, view.image())) << example;
    }
}

} // namespace
