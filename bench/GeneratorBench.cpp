// Per-chunk cost of each generator kind with its default settings.

#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

/** One iteration generates one chunk; the chunks walk along a row so that no two are the same. */
void BM_GenerateChunk(benchmark::State& a_State, const char* a_Kind)
{
    cIniFile settings;
    settings.GetOrSetString("Generator", "BiomeGen", a_Kind);
    bool seedIndependent = false;
    const std::unique_ptr<cBiomeGen> generator = BiomeGenFromIni(settings, 0, seedIndependent);
    BiomeMap biomes;
    int chunkX = -50000;
    for (auto _ : a_State)
    {
        generator->GenerateBiomes(chunkX, 7, biomes);
        benchmark::DoNotOptimize(biomes.data());
        chunkX = (chunkX < 50000) ? chunkX + 1 : -50000;
    }
    a_State.SetItemsProcessed(a_State.iterations());
    a_State.SetLabel("chunks");
}
BENCHMARK_CAPTURE(BM_GenerateChunk, Constant, "Constant");
BENCHMARK_CAPTURE(BM_GenerateChunk, Checkerboard, "Checkerboard");
BENCHMARK_CAPTURE(BM_GenerateChunk, Voronoi, "Voronoi");
BENCHMARK_CAPTURE(BM_GenerateChunk, DistortedVoronoi, "DistortedVoronoi");
BENCHMARK_CAPTURE(BM_GenerateChunk, MultiStepMap, "MultiStepMap");
BENCHMARK_CAPTURE(BM_GenerateChunk, TwoLevel, "TwoLevel");

} // namespace

BENCHMARK_MAIN();
