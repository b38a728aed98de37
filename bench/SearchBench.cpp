// The searches' speed. Find: blocks searched per second at step 1 beside render's blocks per second
// at the same thread count (also measured in turns within one benchmark, so that both see the same
// load), and the columns a match costs against the disc up to it. Seeds: seeds checked per second
// for "Jungle within 256" at step 8 on the multi-step example, on 1 to N threads, and on one thread for
// an expression beside each of its terms alone and for a patch.

#include "render/MapRenderer.h"
#include "search/GeneratorSampler.h"
#include "search/NearestBiome.h"
#include "search/SeedScan.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

namespace
{

const char* const MultiStepExample = BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini";

std::optional<World> loadExample(benchmark::State& a_State)
{
    std::string error;
    std::optional<World> world = World::open(MultiStepExample, error);
    if (!world)
    {
        a_State.SkipWithError(error.c_str());
    }
    return world;
}

search::BiomeSet biomes(const char* a_List)
{
    return *search::readBiomeList(a_List).m_Set;
}

/** find from a block for a biome of the multi-step example; arguments: threads, step. */
void findBenchmark(benchmark::State& a_State, const char* a_Biomes, int a_FromX, int a_FromZ)
{
    const std::optional<World> world = loadExample(a_State);
    if (!world)
    {
        return;
    }
    std::vector<std::unique_ptr<cBiomeGen>> generators;
    std::vector<std::unique_ptr<search::GeneratorSampler>> samplers;
    std::vector<search::ColumnSampler*> pointers;
    for (int k = 0; k < a_State.range(0); ++k)
    {
        generators.push_back(world->makeGenerator());
        samplers.push_back(std::make_unique<search::GeneratorSampler>(*generators.back()));
        pointers.push_back(samplers.back().get());
    }
    search::FindRequest request;
    request.m_Biomes = biomes(a_Biomes);
    request.m_Step = static_cast<int>(a_State.range(1));
    request.m_FromX = a_FromX;
    request.m_FromZ = a_FromZ;
    search::FindOutcome outcome;
    for (auto _ : a_State)
    {
        outcome = search::findNearest(request, pointers);
        benchmark::DoNotOptimize(outcome.m_Found.data());
    }
    if (outcome.m_Found.empty())
    {
        a_State.SkipWithError("nothing found");
        return;
    }
    const double distance = std::sqrt(static_cast<double>(outcome.m_Found[0].m_DistanceSquared));
    const double step = static_cast<double>(request.m_Step);
    a_State.SetItemsProcessed(a_State.iterations() * static_cast<std::int64_t>(outcome.m_ColumnsSampled));
    a_State.counters["distance"] = distance;
    // The columns sampled against the candidates of the disc of radius d.
    a_State.counters["cost_per_disc"] =
        static_cast<double>(outcome.m_ColumnsSampled) / (M_PI * distance * distance / (step * step));
    a_State.SetLabel("blocks");
}

// The nearest mushroom island lies about 1000 blocks from this start, about 320 from the origin.
void BM_FindMushroomIslandFar(benchmark::State& a_State)
{
    findBenchmark(a_State, "MushroomIsland", 77777, -38888);
}

void BM_FindMushroomIslandNear(benchmark::State& a_State)
{
    findBenchmark(a_State, "MushroomIsland", 0, 0);
}

/** render's throughput for a square picture at one block per pixel; arguments: threads, side. The
576-pixel side is about the disc that the near find searches, so that both pay for starting their
threads over the same amount of work. */
void BM_RenderBlocks(benchmark::State& a_State)
{
    const std::optional<World> world = loadExample(a_State);
    if (!world)
    {
        return;
    }
    GeneratorList generators;
    while (generators.size() < static_cast<std::size_t>(a_State.range(0)))
    {
        generators.push_back(world->makeGenerator());
    }
    const int side = static_cast<int>(a_State.range(1));
    const MapView view{side, side, 0, 0, 1};
    const MapRenderer renderer(view);
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(renderer.render(generators));
    }
    a_State.SetItemsProcessed(a_State.iterations() * view.m_Width * view.m_Height);
    a_State.SetLabel("blocks");
}

/** find at every column (the far mushroom island) and a 2048 x 2048 render at one block per pixel in
turns on the same generators; argument: threads. find_to_render is find's blocks per second over
render's. */
void BM_FindAgainstRender(benchmark::State& a_State)
{
    const std::optional<World> world = loadExample(a_State);
    if (!world)
    {
        return;
    }
    GeneratorList generators;
    std::vector<std::unique_ptr<search::GeneratorSampler>> samplers;
    std::vector<search::ColumnSampler*> pointers;
    while (generators.size() < static_cast<std::size_t>(a_State.range(0)))
    {
        generators.push_back(world->makeGenerator());
        samplers.push_back(std::make_unique<search::GeneratorSampler>(*generators.back()));
        pointers.push_back(samplers.back().get());
    }
    search::FindRequest request;
    request.m_Biomes = biomes("MushroomIsland");
    request.m_FromX = 77777;
    request.m_FromZ = -38888;
    const MapView view{2048, 2048, 0, 0, 1};
    const MapRenderer renderer(view);
    using Clock = std::chrono::steady_clock;
    Clock::duration findTime{};
    Clock::duration renderTime{};
    std::uint64_t findBlocks = 0;
    for (auto _ : a_State)
    {
        const Clock::time_point start = Clock::now();
        const search::FindOutcome outcome = search::findNearest(request, pointers);
        const Clock::time_point found = Clock::now();
        benchmark::DoNotOptimize(renderer.render(generators));
        renderTime += Clock::now() - found;
        findTime += found - start;
        findBlocks += outcome.m_ColumnsSampled;
    }
    const auto perSecond = [](double a_Blocks, Clock::duration a_Time)
    { return a_Blocks / std::chrono::duration<double>(a_Time).count(); };
    const double find = perSecond(static_cast<double>(findBlocks), findTime);
    const double render =
        perSecond(static_cast<double>(a_State.iterations()) * view.m_Width * view.m_Height, renderTime);
    a_State.counters["find_blocks_per_second"] = find;
    a_State.counters["render_blocks_per_second"] = render;
    a_State.counters["find_to_render"] = find / render;
}

/** seeds --where 'Jungle within 256' --step 8 over 400 seeds per thread; argument: threads. */
void BM_SeedsJungleWithin256(benchmark::State& a_State)
{
    const std::optional<World> world = loadExample(a_State);
    if (!world)
    {
        return;
    }
    search::SeedScanRequest request;
    request.m_Conditions = {*search::readSeedCondition("Jungle within 256").m_Condition};
    request.m_Step = 8;
    const int threads = static_cast<int>(a_State.range(0));
    const search::GeneratorBuilder build = [&](int a_Seed) { return world->makeGenerator(a_Seed); };
    std::uint64_t matches = 0;
    int first = 0;
    for (auto _ : a_State)
    {
        request.m_FirstSeed = first;
        request.m_LastSeed = first + 400 * threads - 1;
        first += 400 * threads;
        matches += search::scanSeeds(request, build, false, static_cast<std::size_t>(threads),
                                     [](const search::SeedMatch&) {})
                       .m_Matches;
    }
    a_State.SetItemsProcessed(a_State.iterations() * 400 * threads);
    a_State.counters["matching_share"] =
        static_cast<double>(matches) / (static_cast<double>(a_State.iterations()) * 400 * threads);
    a_State.SetLabel("seeds");
}

/** The expressions BM_SeedsExpression runs: an expression, each of its terms alone, and a patch. */
const std::vector<std::string>& benchExpressions()
{
    static const std::vector<std::string> expressions = {
        "Jungle within 256",     "MushroomIsland at 0,0 or Jungle within 64 and not Ocean within 64",
        "MushroomIsland at 0,0", "Jungle within 64",
        "not Ocean within 64",   "Jungle,JungleHills patch of at least 4096 within 300",
    };
    return expressions;
}

/** seeds --where EXPRESSION --step 8 on one thread over 400 seeds; argument: the expression's index.
 * An expression's time per seed compares with the sum of its terms' times per seed. */
void BM_SeedsExpression(benchmark::State& a_State)
{
    const std::optional<World> world = loadExample(a_State);
    if (!world)
    {
        return;
    }
    const std::string& text = benchExpressions()[static_cast<std::size_t>(a_State.range(0))];
    search::SeedScanRequest request;
    if (!search::readConditionExpressions({text}, request.m_Conditions, request.m_Expression).empty())
    {
        a_State.SkipWithError("the expression cannot be read");
        return;
    }
    request.m_Step = 8;
    const search::GeneratorBuilder build = [&](int a_Seed) { return world->makeGenerator(a_Seed); };
    std::uint64_t matches = 0;
    int first = 0;
    for (auto _ : a_State)
    {
        request.m_FirstSeed = first;
        request.m_LastSeed = first + 399;
        first += 400;
        matches += search::scanSeeds(request, build, false, 1, [](const search::SeedMatch&) {}).m_Matches;
    }
    a_State.SetItemsProcessed(a_State.iterations() * 400);
    a_State.counters["matching_share"] =
        static_cast<double>(matches) / (static_cast<double>(a_State.iterations()) * 400);
    a_State.SetLabel(text);
}

void threadCounts(benchmark::internal::Benchmark* a_Benchmark)
{
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const int threads : {1, 2, 4, 8})
    {
        if (threads < hardware)
        {
            a_Benchmark->Arg(threads);
        }
    }
    a_Benchmark->Arg(hardware);
}

void findArguments(benchmark::internal::Benchmark* a_Benchmark)
{
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (const int threads : {1, 4, hardware})
    {
        a_Benchmark->Args({threads, 1});
    }
    a_Benchmark->Args({1, 8});
}

} // namespace

BENCHMARK(BM_FindMushroomIslandFar)->Apply(findArguments)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMushroomIslandNear)->Apply(findArguments)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderBlocks)
    ->ArgsProduct({{1, 4, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))}, {2048, 576}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAgainstRender)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedsJungleWithin256)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedsExpression)
    ->DenseRange(0, static_cast<int>(benchExpressions().size()) - 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
