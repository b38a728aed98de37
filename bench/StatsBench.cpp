// biomemap stats and biomemap compare beside biomemap render: the columns per second of each at the
// same view and thread count, run in turns on the same generators so that both see the same load.

#include "operations/CompareOperation.h"
#include "operations/RenderOperation.h"
#include "operations/StatsOperation.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace
{

// The examples, in the order of the benchmarks' first argument.
const char* const ExampleNames[] = {"constant",         "checkerboard", "voronoi",
                                    "distortedvoronoi", "multistepmap", "twolevel"};

std::optional<World> openExample(benchmark::State& a_State, int a_Example)
{
    std::string error;
    std::optional<World> world = World::open(
        std::string(BIOMEVIEWER_SOURCE_DIR "/examples/") + ExampleNames[a_Example] + "/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
    }
    return world;
}

using Clock = std::chrono::steady_clock;

double perSecond(double a_Columns, Clock::duration a_Time)
{
    return a_Columns / std::chrono::duration<double>(a_Time).count();
}

/** Arguments: example, picture side in pixels, blocks per pixel, threads. The drawing alone is timed
 * for render (no PNG), the whole count for stats. */
void BM_StatsAgainstRender(benchmark::State& a_State)
{
    std::optional<World> world = openExample(a_State, static_cast<int>(a_State.range(0)));
    if (!world)
    {
        return;
    }
    const int side = static_cast<int>(a_State.range(1));
    const MapView view{side, side, 0, 0, static_cast<int>(a_State.range(2))};
    const int threads = static_cast<int>(a_State.range(3));
    WorldGenerators built(*world);
    HeldGenerators generators(built, built.take(static_cast<std::size_t>(threads)));
    const RenderRequest render{view, BiomePalette::Classic, threads};
    const StatsRequest stats{view, threads};
    Clock::duration renderTime{};
    Clock::duration statsTime{};
    for (auto _ : a_State)
    {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(renderPicture(render, generators));
        const Clock::time_point rendered = Clock::now();
        benchmark::DoNotOptimize(biomeStats(stats, generators));
        statsTime += Clock::now() - rendered;
        renderTime += rendered - start;
    }
    const double columns = static_cast<double>(a_State.iterations()) * side * side;
    const double renderRate = perSecond(columns, renderTime);
    const double statsRate = perSecond(columns, statsTime);
    a_State.counters["render_columns_per_second"] = renderRate;
    a_State.counters["stats_columns_per_second"] = statsRate;
    a_State.counters["stats_to_render"] = statsRate / renderRate;
    a_State.SetLabel(ExampleNames[a_State.range(0)]);
}

void statsCases(benchmark::internal::Benchmark* a_Benchmark)
{
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const int threads : {1, all})
    {
        // Zoomed out, where columns are cheap and counting weighs most, and at one block per pixel.
        a_Benchmark->Args({0, 4096, 16, threads});
        a_Benchmark->Args({4, 4096, 16, threads});
        a_Benchmark->Args({5, 4096, 16, threads});
        a_Benchmark->Args({4, 2048, 1, threads});
    }
}

/** Arguments: example A, example B, picture side, blocks per pixel, threads. Compare, with its
 * picture, beside rendering A and then B, the two pictures a side-by-side comparison needs. */
void BM_CompareAgainstRender(benchmark::State& a_State)
{
    std::optional<World> worldA = openExample(a_State, static_cast<int>(a_State.range(0)));
    std::optional<World> worldB = openExample(a_State, static_cast<int>(a_State.range(1)));
    if (!worldA || !worldB)
    {
        return;
    }
    const int side = static_cast<int>(a_State.range(2));
    const MapView view{side, side, 0, 0, static_cast<int>(a_State.range(3))};
    const int threads = static_cast<int>(a_State.range(4));
    WorldGenerators builtA(*worldA);
    WorldGenerators builtB(*worldB);
    HeldGenerators generatorsA(builtA, builtA.take(static_cast<std::size_t>(threads)));
    HeldGenerators generatorsB(builtB, builtB.take(static_cast<std::size_t>(threads)));
    const RenderRequest render{view, BiomePalette::Classic, threads};
    const CompareRequest compare{view, threads, true, BiomePalette::Classic};
    Clock::duration renderTime{};
    Clock::duration compareTime{};
    for (auto _ : a_State)
    {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(renderPicture(render, generatorsA));
        benchmark::DoNotOptimize(renderPicture(render, generatorsB));
        const Clock::time_point rendered = Clock::now();
        benchmark::DoNotOptimize(compareWorlds(compare, generatorsA, generatorsB));
        compareTime += Clock::now() - rendered;
        renderTime += rendered - start;
    }
    const double columns = static_cast<double>(a_State.iterations()) * side * side;
    const double renderRate = perSecond(columns, renderTime);
    const double compareRate = perSecond(columns, compareTime);
    a_State.counters["render_both_columns_per_second"] = renderRate;
    a_State.counters["compare_columns_per_second"] = compareRate;
    a_State.counters["compare_to_render_both"] = compareRate / renderRate;
    a_State.SetLabel(std::string(ExampleNames[a_State.range(0)]) + " against " +
                     ExampleNames[a_State.range(1)]);
}

void compareCases(benchmark::internal::Benchmark* a_Benchmark)
{
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const int threads : {1, all})
    {
        a_Benchmark->Args({4, 5, 4096, 16, threads});
        a_Benchmark->Args({4, 5, 2048, 1, threads});
    }
}

} // namespace

BENCHMARK(BM_CompareAgainstRender)->Apply(compareCases)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsAgainstRender)->Apply(statsCases)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
