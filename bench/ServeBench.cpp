// The cost of one web map tile on one core: drawing a zoom-0 tile of the multi-step example
// (256 chunks) and encoding it as PNG, as the server does for a tile it has not cached; and the
// two parts on their own.

#include "render/TilePicture.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace
{

std::optional<World> loadWorld(benchmark::State& a_State)
{
    std::string error;
    auto world = World::open(BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini", error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
    }
    return world;
}

/** Tiles along a diagonal, so that no two iterations draw the same chunks. */
TileAddress nextTile(int& a_Index)
{
    ++a_Index;
    return TileAddress{0, a_Index % 1000 - 500, (a_Index * 7) % 1000 - 500};
}

void BM_ZoomZeroTileWithPng(benchmark::State& a_State)
{
    const auto world = loadWorld(a_State);
    if (!world)
    {
        return;
    }
    GeneratorList generators;
    generators.push_back(world->makeGenerator());
    int index = 0;
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(encodeTilePng(renderTile(nextTile(index), generators)));
    }
    a_State.SetItemsProcessed(a_State.iterations());
    a_State.SetLabel("tiles");
}

void BM_ZoomZeroTileDrawOnly(benchmark::State& a_State)
{
    const auto world = loadWorld(a_State);
    if (!world)
    {
        return;
    }
    GeneratorList generators;
    generators.push_back(world->makeGenerator());
    int index = 0;
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(renderTile(nextTile(index), generators));
    }
    a_State.SetItemsProcessed(a_State.iterations());
    a_State.SetLabel("tiles");
}

void BM_TilePngOnly(benchmark::State& a_State)
{
    const auto world = loadWorld(a_State);
    if (!world)
    {
        return;
    }
    GeneratorList generators;
    generators.push_back(world->makeGenerator());
    const Picture tile = renderTile({0, 0, 0}, generators);
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(encodeTilePng(tile));
    }
    a_State.SetItemsProcessed(a_State.iterations());
    a_State.SetLabel("tiles");
}

// CPU time of the calling thread: the renderer's one worker runs on a thread of its own, so the
// wall-clock time is the measure of one core here.
BENCHMARK(BM_ZoomZeroTileWithPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomZeroTileDrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TilePngOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
