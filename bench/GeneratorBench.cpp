// Per-chunk cost of each generator kind, with its default settings and with the example worlds;
// and the cost per column of a grid of sparse columns, GenerateGrid beside GenerateColumns.

#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

/** The generator of examples/<a_Folder>/world.ini with its seed, or null when it cannot be read. */
std::unique_ptr<cBiomeGen> ExampleGenerator(const char* a_Folder)
{
    cIniFile settings;
    if (!settings.ReadFile(std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples/" + a_Folder + "/world.ini"))
    {
        return nullptr;
    }
    bool seedIndependent = false;
    return BiomeGenFromIni(settings, ReadWorldSeed(settings), seedIndependent);
}

/** The seed and settings of examples/<a_Folder>/world.ini. */
void BM_GenerateExampleChunk(benchmark::State& a_State, const char* a_Folder)
{
    const std::unique_ptr<cBiomeGen> generator = ExampleGenerator(a_Folder);
    if (!generator)
    {
        a_State.SkipWithError("example world not readable");
        return;
    }
    RunChunks(a_State, *generator);
}
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, checkerboard, "checkerboard");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, voronoi, "voronoi");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, distortedvoronoi, "distortedvoronoi");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, multistepmap, "multistepmap");
BENCHMARK_CAPTURE(BM_GenerateExampleChunk, twolevel, "twolevel");

// The examples of the grid benchmarks, in the order of their first argument.
const char* const GridExamples[] = {"voronoi", "distortedvoronoi", "multistepmap", "twolevel"};

/**
 * A 256 x 256 grid of columns centred on the origin, on one thread: arguments example, step, and
 * form (0 GenerateGrid, 1 GenerateColumns on the same columns in row-major order, listed before the
 * clock starts). Every iteration moves the grid on by its own width, so that nothing is reused
 * from the previous one. Items are columns; "ns_per_column" is the cost of one.
 */
void BM_GenerateGrid(benchmark::State& a_State)
{
    const std::unique_ptr<cBiomeGen> generator = ExampleGenerator(GridExamples[a_State.range(0)]);
    if (!generator)
    {
        a_State.SkipWithError("example world not readable");
        return;
    }
    constexpr int Side = 256;
    const int step = static_cast<int>(a_State.range(1));
    const bool asColumns = (a_State.range(2) != 0);
    std::vector<BiomeType> biomes(Side * Side);
    std::vector<sBlockColumn> columns(Side * Side);
    int shift = 0;
    for (auto _ : a_State)
    {
        // Block coordinates wrap, as the generators' own do.
        const int x0 = static_cast<int>(static_cast<unsigned>(shift) * Side * step - (Side / 2) * step);
        const int z0 = -(Side / 2) * step;
        if (asColumns)
        {
            a_State.PauseTiming();
            for (int j = 0; j < Side; j++)
            {
                for (int i = 0; i < Side; i++)
                {
                    columns[i + Side * j] = {
                        static_cast<int>(static_cast<unsigned>(x0) + static_cast<unsigned>(i * step)),
                        z0 + j * step};
                }
            }
            a_State.ResumeTiming();
            generator->GenerateColumns(columns.data(), columns.size(), biomes.data());
        }
        else
        {
            generator->GenerateGrid(x0, z0, step, Side, Side, biomes.data());
        }
        benchmark::DoNotOptimize(biomes.data());
        shift = (shift + 1) % 64;
    }
    a_State.SetItemsProcessed(a_State.iterations() * Side * Side);
    a_State.counters["ns_per_column"] =
        benchmark::Counter(static_cast<double>(Side * Side) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    a_State.SetLabel(std::string(GridExamples[a_State.range(0)]) + (asColumns ? " columns" : " grid"));
}
BENCHMARK(BM_GenerateGrid)
    ->ArgNames({"example", "step", "columns"})
    ->ArgsProduct({{0, 1, 2, 3}, {8, 64, 256}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
