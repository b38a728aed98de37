// biomemap render throughput in blocks per second, for several worker counts, next to the
// throughput of the same number of threads generating chunks with nothing shared at all: the
// ceiling that the machine itself puts on the scaling. Zoomed-out pictures of every example, in
// pixels per second, with sampled columns as grids and, side by side, listed one by one and with a
// whole chunk per sampled column.

#include "render/MapRenderer.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace
{

// 16384 chunks of the multi-step example (the default generator kind): a map larger than a window,
// big enough that starting the threads does not count.
const MapView RenderedView{2048, 2048, 0, 0, 1};

void BM_Render(benchmark::State& a_State)
{
    std::string error;
    const auto world = World::open(BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    GeneratorList generators;
    while (generators.size() < static_cast<std::size_t>(a_State.range(0)))
    {
        generators.push_back(world->makeGenerator());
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
    const auto world = World::open(BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    const auto generator = world->makeGenerator();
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

// The examples, in the order of the zoomed-out benchmarks' first argument.
const char* const ExampleNames[] = {"constant",         "checkerboard", "voronoi",
                                    "distortedvoronoi", "multistepmap", "twolevel"};

/**
 * A zoomed-out picture of one example: arguments example, blocks per pixel, sampling (0 automatic,
 * 1 whole chunks, the path that computes a whole chunk for every sampled column, 2 the sampled
 * columns listed one by one rather than as grids), picture side in pixels and workers. Items are
 * pixels, so that pictures of different sizes compare per pixel.
 */
void BM_RenderZoomedOut(benchmark::State& a_State)
{
    const char* const example = ExampleNames[a_State.range(0)];
    std::string error;
    const auto world =
        World::open(std::string(BIOMEVIEWER_SOURCE_DIR "/examples/") + example + "/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
        return;
    }
    const int side = static_cast<int>(a_State.range(3));
    const MapView view{side, side, 0, 0, static_cast<int>(a_State.range(1))};
    const MapRenderer::Sampling samplings[] = {MapRenderer::Sampling::Automatic,
                                               MapRenderer::Sampling::WholeChunks,
                                               MapRenderer::Sampling::ListedColumns};
    const MapRenderer::Sampling sampling = samplings[a_State.range(2)];
    GeneratorList generators;
    while (generators.size() < static_cast<std::size_t>(a_State.range(4)))
    {
        generators.push_back(world->makeGenerator());
    }
    const MapRenderer renderer(view, sampling);
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(renderer.render(generators));
    }
    a_State.SetItemsProcessed(a_State.iterations() * side * side);
    a_State.SetLabel(std::string(example) + " pixels");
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

/**
 * For every example: the 4096 x 4096 picture at 16 blocks per pixel on all hardware threads, the
 * whole-chunk path at the same zoom on a 1024 x 1024 picture (its cost per pixel does not depend
 * on the size, and the full size would take minutes), 256 blocks per pixel, and 256 x 256 pictures
 * on one worker, as a map tile is rendered, with both paths. Then, for the two slowest generators,
 * 1024 x 1024 pictures on one worker at 4, 16 and 256 blocks per pixel, as grids and with the
 * columns listed one by one.
 */
BENCHMARK(BM_RenderZoomedOut)
    ->Apply(
        [](benchmark::internal::Benchmark* a_Benchmark)
        {
            const int hardware = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
            for (int example = 0; example < static_cast<int>(std::size(ExampleNames)); ++example)
            {
                a_Benchmark->Args({example, 16, 0, 4096, hardware});
                a_Benchmark->Args({example, 16, 1, 1024, hardware});
                a_Benchmark->Args({example, 256, 0, 4096, hardware});
                a_Benchmark->Args({example, 16, 0, 256, 1});
                a_Benchmark->Args({example, 16, 1, 256, 1});
                a_Benchmark->Args({example, 256, 0, 256, 1});
            }
            for (const int example : {4, 3})
            {
                for (const int blocksPerPixel : {256, 16, 4})
                {
                    a_Benchmark->Args({example, blocksPerPixel, 0, 1024, 1});
                    a_Benchmark->Args({example, blocksPerPixel, 2, 1024, 1});
                }
            }
        })
    ->ArgNames({"example", "blocks_per_pixel", "sampling", "side", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
