// The cost of hostile configuration sizes: a biome list of a hundred megabytes, parsed by one
// generator, and the render command's generators for fifteen workers built from it.

#include "generating/BioGenVoronoi.h"
#include "support/IniFile.h"
#include "support/Logging.h"
#include "world/WorldSettings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr std::size_t HugeTextBytes = 100u << 20;

/** A hundred megabytes of a_Piece, repeated. */
std::string hugeList(const std::string& a_Piece)
{
    std::string text;
    text.reserve(HugeTextBytes + a_Piece.size());
    while (text.size() < HugeTextBytes)
    {
        text += a_Piece;
    }
    return text;
}

/** Settings of a Voronoi world whose list is the text. */
cIniFile voronoiSettings(const std::string& a_List)
{
    cIniFile settings;
    settings.GetOrSetString("Generator", "BiomeGen", "Voronoi");
    settings.GetOrSetString("Generator", "VoronoiBiomes", a_List);
    return settings;
}

/** One iteration configures one generator from the settings (copied, as each worker's are). */
void BM_ConfigureFromHugeList(benchmark::State& a_State, const char* a_Piece)
{
    const cIniFile settings = voronoiSettings(hugeList(a_Piece));
    for (auto _ : a_State)
    {
        cIniFile copy = settings;
        cBioGenVoronoi generator(0);
        generator.ReadSettings(copy, LogWarningSink());
        benchmark::DoNotOptimize(&generator);
    }
    a_State.SetBytesProcessed(static_cast<std::int64_t>(a_State.iterations() * HugeTextBytes));
}
BENCHMARK_CAPTURE(BM_ConfigureFromHugeList, Commas, ",")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConfigureFromHugeList, UnknownNames, "Foo,")->Unit(benchmark::kMillisecond);

/** One iteration builds the generators of fifteen render workers. */
void BM_BuildWorkerGenerators(benchmark::State& a_State, const char* a_Piece)
{
    const WorldSettings world(voronoiSettings(hugeList(a_Piece)));
    for (auto _ : a_State)
    {
        const auto generators = world.createGenerators(15);
        benchmark::DoNotOptimize(generators.data());
    }
}
BENCHMARK_CAPTURE(BM_BuildWorkerGenerators, Commas, ",")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BuildWorkerGenerators, UnknownNames, "Foo,")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
