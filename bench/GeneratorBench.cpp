// Per-chunk cost of each generator kind, with its default settings and with the example worlds.

#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

/** One iteration generates one chunk; the chunks walk along a row so that no two are the same. */
void RunChunks(benchmark::State& a_State, cBiomeGen& a_Generator)
{
    BiomeMap biomes;
    int chunkX = -50000;
    for (auto _ : a_State)
    {
        a_Generator.GenerateBiomes(chunkX, 7, biomes);
        benchmark::DoNotOptimize(biomes.data());
        chunkX = (chunkX < 50000) ? chunkX + 1 : -50000;
    }
    a_State.SetItemsProcessed(a_State.iterations());
    a_State.SetLabel("chunks");
}

void BM_GenerateChunk(benchmark::State& a_State, const char* a_Kind)
{
    cIniFile settings;
    settings.GetOrSetString("Generator", "BiomeGen", a_Kind);
    bool seedIndependent = false;
    const std::unique_ptr<cBiomeGen> generator = BiomeGenFromIni(settings, 0, seedIndependent);
    RunChunks(a_State, *generator);
}
BENCHMARK_CAPTURE(BM_GenerateChunk, Constant, "Constant");
BENCHMARK_CAPTURE(BM_GenerateChunk, Checkerboard, "Checkerboard");
BENCHMARK_CAPTURE(BM_GenerateChunk, Voronoi, "Voronoi");
BENCHMARK_CAPTURE(BM_GenerateChunk, DistortedVoronoi, "DistortedVoronoi");
BENCHMARK_CAPTURE(BM_GenerateChunk, MultiStepMap, "MultiStepMap");
BENCHMARK_CAPTURE(BM_GenerateChunk, TwoLevel, "TwoLevel");

/** The seed and settings of examples/<a_Folder>/world.ini. */
void BM_GenerateExampleChunk(benchmark::State& a_State, const char* a_Folder)
{
    cIniFile settings;
    if (!settings.ReadFile(std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples/" + a_Folder + "/world.ini"))
    {
        a_State.SkipWithError("example world not readable");
        return;
    }
    bool seedIndependent = false;
    const std::unique_ptr<cBiomeGen> generator =
        BiomeGenFromIni(settings, ReadWorldSeed(settings), seedIndependent);
    RunChunks(a_State, *generator);
}
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, checkerboard, "checkerboard");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, voronoi, "voronoi");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, distortedvoronoi, "distortedvoronoi");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, multistepmap, "multistepmap");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, twolevel, "twolevel");

} // namespace

BENCHMARK_MAIN();
