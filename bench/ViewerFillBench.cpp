// The viewer's fill time for an 800 x 600 view: from handing the chosen file's source to the view
// until the last requested chunk has arrived and been painted, headless. Beside it, in the same
// process: the same chunks generated one after another on one thread (the floor that serial
// generation per source sets), and the fill with a source of fixed cost per chunk, which shows
// what the pipeline adds to a generator of that speed.

#include "app/BiomeSourceFromIni.h"
#include "app/timing/GenerateTiming.h"
#include "render/ChunkPlacement.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

const QSize ViewSize(800, 600);

std::string ExampleIni(const char* a_Example)
{
    return std::string(BIOMEVIEWER_SOURCE_DIR "/examples/") + a_Example + "/world.ini";
}

void BM_ViewerFill(benchmark::State& a_State, const char* a_Example)
{
    const std::string worldIni = ExampleIni(a_Example);
    for (auto _ : a_State)
    {
        const auto timing = TimeGenerate(worldIni, ViewSize, std::chrono::minutes(2));
        if (!timing)
        {
            a_State.SkipWithError("the view did not fill");
            return;
        }
        a_State.SetIterationTime(std::chrono::duration<double>(timing->m_ToLastChunk).count());
    }
    a_State.SetLabel("fills");
}
BENCHMARK_CAPTURE(BM_ViewerFill, constant, "constant")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerFill, checkerboard, "checkerboard")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerFill, voronoi, "voronoi")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerFill, distortedvoronoi, "distortedvoronoi")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerFill, multistepmap, "multistepmap")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewerFill, twolevel, "twolevel")->UseManualTime()->Unit(benchmark::kMillisecond);

/** Reading the file and filling every chunk of one full redraw, in its order, on this thread. */
void BM_SerialGeneration(benchmark::State& a_State, const char* a_Example)
{
    const std::string worldIni = ExampleIni(a_Example);
    const ChunkPlacement placement(ViewSize.width(), ViewSize.height(), 0.0, 0.0, 1);
    for (auto _ : a_State)
    {
        const ChunkSourcePtr source = BiomeSourceFromIni(worldIni);
        if (!source)
        {
            a_State.SkipWithError("no source");
            return;
        }
        placement.forEachChunk(
            [&source](int a_ChunkX, int a_ChunkZ)
            {
                auto chunk = std::make_shared<Chunk>();
                source->fillChunk(a_ChunkX, a_ChunkZ, chunk);
                benchmark::DoNotOptimize(chunk->getImage().data());
            });
    }
    a_State.SetLabel("redraws");
}
BENCHMARK_CAPTURE(BM_SerialGeneration, constant, "constant")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SerialGeneration, multistepmap, "multistepmap")->Unit(benchmark::kMillisecond);

/** Takes a fixed time per chunk, busy like a generator, then paints it flat. */
class FixedCostSource : public ChunkSource
{
public:
    explicit FixedCostSource(std::chrono::nanoseconds a_Cost) : m_Cost(a_Cost) {}

    void fillChunk(int, int, ChunkPtr a_DestChunk) override
    {
        const auto end = std::chrono::steady_clock::now() + m_Cost;
        while (std::chrono::steady_clock::now() < end)
        {
        }
        ChunkImage image;
        image.fill(0x80);
        a_DestChunk->setImage(image);
    }

private:
    std::chrono::nanoseconds m_Cost;
};

void BM_ViewerFillFixedCost(benchmark::State& a_State)
{
    const std::chrono::microseconds cost(a_State.range(0));
    for (auto _ : a_State)
    {
        const auto timing = TimeFill([cost] { return std::make_shared<FixedCostSource>(cost); }, ViewSize,
                                     std::chrono::minutes(2));
        if (!timing)
        {
            a_State.SkipWithError("the view did not fill");
            return;
        }
        a_State.SetIterationTime(std::chrono::duration<double>(timing->m_ToLastChunk).count());
    }
    a_State.SetLabel("fills, us per chunk");
}
BENCHMARK(BM_ViewerFillFixedCost)->Arg(0)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The view needs a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
