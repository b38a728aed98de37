// Per-sample cost of the noise primitives that the generators evaluate for every block column.

#include "noise/ValueNoise.h"
#include "noise/VoronoiCellGrid.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
