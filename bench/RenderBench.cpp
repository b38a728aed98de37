// biomemap render throughput in blocks per second, for several worker counts, next to the
// throughput of the same number of threads generating chunks with nothing shared at all: the
// ceiling that the machine itself puts on the scaling.

#include "tools/MapRenderer.h"
#include "tools/WorldSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <set>
#include <thread>

namespace
{

// 16384 chunks of the multi-step example (the default generator kind): a map larger than a window,
// big enough that starting the threads does not count.
const MapView RenderedView{2048, 2048, 0, 0, 1};

void BM_Render(benchmark::State& a_State)
{
    std::string error;
    const auto world = WorldSettings::load(BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    GeneratorList generators;
    while (generators.size() < static_cast<std::size_t>(a_State.range(0)))
    {
        generators.push_back(world->createGenerator());
    }
    const MapRenderer renderer(RenderedView);
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(renderer.render(generators));
    }
    a_State.SetItemsProcessed(a_State.iterations() * RenderedView.m_Width * RenderedView.m_Height);
    a_State.SetLabel("blocks");
}

/** Every benchmark thread generates chunks of its own row with its own generator; nothing is shared. */
void BM_IndependentGenerators(benchmark::State& a_State)
{
    std::string error;
    const auto world = WorldSettings::load(BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    const auto generator = world->createGenerator();
    BiomeMap biomes;
    int chunkX = -50000;
    for (auto _ : a_State)
    {
        generator->GenerateBiomes(chunkX, a_State.thread_index(), biomes);
        benchmark::DoNotOptimize(biomes.data());
        chunkX = (chunkX < 50000) ? chunkX + 1 : -50000;
    }
    a_State.SetItemsProcessed(a_State.iterations() * 256);
    a_State.SetLabel("blocks");
}

/** 1, 2 and 4, and all hardware threads. */
std::set<int> threadCounts()
{
    const int hardware = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    return {1, 2, 4, hardware};
}

BENCHMARK(BM_Render)
    ->Apply(
        [](benchmark::internal::Benchmark* a_Benchmark)
        {
            for (const int threads : threadCounts())
            {
                a_Benchmark->Arg(threads);
            }
        })
    ->ArgName("threads")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_IndependentGenerators)
    ->Apply(
        [](benchmark::internal::Benchmark* a_Benchmark)
        {
            for (const int threads : threadCounts())
            {
                a_Benchmark->Threads(threads);
            }
        })
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
