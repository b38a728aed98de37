// Per-sample cost of the noise primitives that the generators evaluate for every block column, and of
// the grid evaluation beside the per-sample calls on the same 16 x 16 grid.

#include "noise/ValueNoise.h"
#include "noise/VoronoiCellGrid.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Samples walk a diagonal line, so that consecutive samples fall into changing lattice cells.
constexpr int SamplesPerIteration = 1024;
constexpr float SampleStep = 0.37f;

void BM_CubicNoise2D(benchmark::State& a_State)
{
    const cValueNoise noise(12345);
    for (auto _ : a_State)
    {
        float x = -100.0f;
        for (int i = 0; i < SamplesPerIteration; ++i)
        {
            benchmark::DoNotOptimize(noise.CubicNoise2D(x, 0.5f * x));
            x += SampleStep;
        }
    }
    a_State.SetItemsProcessed(a_State.iterations() * SamplesPerIteration);
    a_State.SetLabel("samples");
}
BENCHMARK(BM_CubicNoise2D);

void BM_CubicNoise3D(benchmark::State& a_State)
{
    const cValueNoise noise(12345);
    for (auto _ : a_State)
    {
        float x = -100.0f;
        for (int i = 0; i < SamplesPerIteration; ++i)
        {
            benchmark::DoNotOptimize(noise.CubicNoise3D(x, 0.5f * x, 0.25f * x));
            x += SampleStep;
        }
    }
    a_State.SetItemsProcessed(a_State.iterations() * SamplesPerIteration);
    a_State.SetLabel("samples");
}
BENCHMARK(BM_CubicNoise3D);

// A chunk's 16 x 16 columns at the multi-step map's river scale: one to four lattice cells.
constexpr int GridSide = 16;
constexpr double GridScale = 384.0;

/** The noise arguments of one chunk's columns along one axis, as the generators round them. */
void ChunkAxis(int a_Chunk, float* a_Axis)
{
    for (int i = 0; i < GridSide; ++i)
    {
        a_Axis[i] = static_cast<float>((a_Chunk * GridSide + i) / GridScale);
    }
}

/** Per-sample or grid evaluation of one chunk's columns per iteration, the chunks walking along X. */
template <typename tEvaluate>
void RunChunkGrid(benchmark::State& a_State, tEvaluate a_Evaluate)
{
    float xs[GridSide];
    float zs[GridSide];
    float out[GridSide * GridSide];
    ChunkAxis(-7, zs);
    int chunkX = -5000;
    for (auto _ : a_State)
    {
        ChunkAxis(chunkX, xs);
        a_Evaluate(xs, zs, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        chunkX = (chunkX < 5000) ? chunkX + 1 : -5000;
    }
    a_State.SetItemsProcessed(a_State.iterations() * GridSide * GridSide);
    a_State.SetLabel("samples");
}

void BM_CubicNoise2DPerSample16x16(benchmark::State& a_State)
{
    const cValueNoise noise(12345);
    RunChunkGrid(a_State,
                 [&noise](const float* a_Xs, const float* a_Zs, float* a_Out)
                 {
                     for (int z = 0; z < GridSide; ++z)
                     {
                         for (int x = 0; x < GridSide; ++x)
                         {
                             a_Out[x + GridSide * z] = noise.CubicNoise2D(a_Xs[x], a_Zs[z]);
                         }
                     }
                 });
}
BENCHMARK(BM_CubicNoise2DPerSample16x16);

void BM_CubicNoise2DGrid16x16(benchmark::State& a_State)
{
    const cValueNoise noise(12345);
    RunChunkGrid(a_State, [&noise](const float* a_Xs, const float* a_Zs, float* a_Out)
                 { noise.CubicNoise2DGrid(a_Xs, GridSide, a_Zs, GridSide, a_Out); });
}
BENCHMARK(BM_CubicNoise2DGrid16x16);

void BM_CubicNoise3DPerSample16x16(benchmark::State& a_State)
{
    const cValueNoise noise(12345);
    RunChunkGrid(a_State,
                 [&noise](const float* a_Xs, const float* a_Zs, float* a_Out)
                 {
                     for (int z = 0; z < GridSide; ++z)
                     {
                         for (int x = 0; x < GridSide; ++x)
                         {
                             a_Out[x + GridSide * z] = noise.CubicNoise3D(a_Xs[x], a_Zs[z], 1000.0f);
                         }
                     }
                 });
}
BENCHMARK(BM_CubicNoise3DPerSample16x16);

void BM_CubicNoise3DGrid16x16(benchmark::State& a_State)
{
    const cValueNoise noise(12345);
    RunChunkGrid(a_State, [&noise](const float* a_Xs, const float* a_Zs, float* a_Out)
                 { noise.CubicNoise3DGrid(a_Xs, GridSide, a_Zs, GridSide, 1000.0f, a_Out); });
}
BENCHMARK(BM_CubicNoise3DGrid16x16);

// A node block of a sparse grid: 17 x 17 samples a given number of lattice cells apart (the
// second argument, in hundredths), each grid version (the first argument, an eGridKernel) on the
// same axes; the grids walk along X.
constexpr int NodeBlockSide = cValueNoise::MaxGridSide;

/** The axes of one node block, samples a_Spacing cells apart. */
cNoiseGridAxes NodeBlockAxes(int a_Block, double a_Spacing)
{
    float xs[NodeBlockSide];
    float zs[NodeBlockSide];
    for (int i = 0; i < NodeBlockSide; ++i)
    {
        xs[i] = static_cast<float>((a_Block * NodeBlockSide + i) * a_Spacing + 0.3);
        zs[i] = static_cast<float>((i - 7) * a_Spacing - 0.6);
    }
    return cNoiseGridAxes(xs, NodeBlockSide, zs, NodeBlockSide);
}

void BM_CubicNoise2DGridVersion(benchmark::State& a_State)
{
    const auto kernel = static_cast<cValueNoise::eGridKernel>(a_State.range(0));
    if (!cValueNoise::RunsGridKernel(kernel))
    {
        a_State.SkipWithError("this processor does not run the version");
        return;
    }
    const double spacing = static_cast<double>(a_State.range(1)) / 100;
    const cValueNoise noise(12345);
    constexpr int Blocks = 64;
    std::vector<cNoiseGridAxes> axes;
    for (int block = 0; block < Blocks; ++block)
    {
        axes.push_back(NodeBlockAxes(block - Blocks / 2, spacing));
    }
    float out[NodeBlockSide * NodeBlockSide];
    int block = 0;
    for (auto _ : a_State)
    {
        noise.CubicNoise2DGrid(axes[block], kernel, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        block = (block + 1) % Blocks;
    }
    a_State.SetItemsProcessed(a_State.iterations() * NodeBlockSide * NodeBlockSide);
    a_State.SetLabel("samples");
}
BENCHMARK(BM_CubicNoise2DGridVersion)
    ->ArgNames({"kernel", "spacing"})
    ->ArgsProduct({{0, 1, 2}, {6, 25, 50, 67, 133, 267, 1067, 4267}});

/** Splitting the axes of one node block. */
void BM_NoiseGridAxesSplit(benchmark::State& a_State)
{
    const double spacing = static_cast<double>(a_State.range(0)) / 100;
    int block = 0;
    for (auto _ : a_State)
    {
        benchmark::DoNotOptimize(NodeBlockAxes(block, spacing));
        block = (block + 1) % 64;
    }
    a_State.SetItemsProcessed(a_State.iterations() * 2 * NodeBlockSide);
    a_State.SetLabel("coordinates");
}
BENCHMARK(BM_NoiseGridAxesSplit)->ArgName("spacing")->Arg(6)->Arg(133)->Arg(1067);

/** One iteration looks up all 256 columns of a chunk, walking to the next chunk each time. */
void BM_VoronoiCellGridChunk(benchmark::State& a_State)
{
    cVoronoiCellGrid grid(1, 2, 3);
    grid.SetCellSize(64);
    int chunkX = 0;
    for (auto _ : a_State)
    {
        for (int z = 0; z < 16; ++z)
        {
            for (int x = 0; x < 16; ++x)
            {
                int distance1 = 0;
                int distance2 = 0;
                benchmark::DoNotOptimize(grid.GetValueAt(chunkX * 16 + x, z, distance1, distance2));
            }
        }
        chunkX = (chunkX + 1) % 100000;
    }
    a_State.SetItemsProcessed(a_State.iterations() * 256);
    a_State.SetLabel("samples");
}
BENCHMARK(BM_VoronoiCellGridChunk);

/** The same chunks looked up as one batch each. */
void BM_VoronoiCellGridChunkBatch(benchmark::State& a_State)
{
    cVoronoiCellGrid grid(1, 2, 3);
    grid.SetCellSize(64);
    int xs[256];
    int zs[256];
    int values[256];
    int distances1[256];
    int distances2[256];
    int chunkX = 0;
    for (auto _ : a_State)
    {
        for (int column = 0; column < 256; ++column)
        {
            xs[column] = chunkX * 16 + column % 16;
            zs[column] = column / 16;
        }
        grid.GetValuesAt(xs, zs, 256, values, distances1, distances2);
        benchmark::DoNotOptimize(values);
        benchmark::ClobberMemory();
        chunkX = (chunkX + 1) % 100000;
    }
    a_State.SetItemsProcessed(a_State.iterations() * 256);
    a_State.SetLabel("samples");
}
BENCHMARK(BM_VoronoiCellGridChunkBatch);

} // namespace

BENCHMARK_MAIN();
