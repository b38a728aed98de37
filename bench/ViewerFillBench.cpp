// The viewer's fill time for an 800 x 600 view: from handing the chosen file's source to the view
// until the last requested chunk has arrived and been painted, headless.

#include "app/timing/GenerateTiming.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

void BM_ViewerFill(benchmark::State& a_State, const char* a_Example)
{
    const std::string worldIni = std::string(BIOMEVIEWER_SOURCE_DIR "/examples/") + a_Example + "/world.ini";
    for (auto _ : a_State)
    {
        const auto timing = TimeGenerate(worldIni, QSize(800, 600), std::chrono::minutes(2));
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
