// PNG encoding of rendered maps: the strip encoder on 1 to all hardware threads, next to Qt's own
// PNG writer on the same pictures, in the same run. The pictures are the multi-step example: a
// 4096 x 4096 map (one block per pixel, what `biomemap render --size 4096x4096` writes) and
// 256 x 256 tiles at 1 and 16 blocks per pixel, the sizes a tile server serves.

#include "render/MapRenderer.h"
#include "render/PngEncoder.h"
#include "world/World.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <thread>

namespace
{

enum Sample
{
    Map4096,
    Tile256,
    Tile256Zoomed,
};

const std::map<Sample, MapView> Views = {
    {Map4096, {4096, 4096, 0, 0, 1}},
    {Tile256, {256, 256, 300, -200, 1}},
    {Tile256Zoomed, {256, 256, 0, 0, 16}},
};

/** The rendered picture (on all hardware threads); null when the example cannot be read. */
Picture picture(Sample a_Sample)
{
    std::string error;
    const auto world = World::open(BIOMEVIEWER_SOURCE_DIR "/examples/multistepmap/world.ini", error);
    GeneratorList generators;
    while (world && generators.size() < std::max(std::thread::hardware_concurrency(), 1u))
    {
        generators.push_back(world->makeGenerator());
    }
    return MapRenderer(Views.at(a_Sample)).render(generators);
}

/** The picture as Qt's image of the same pixels. */
QImage qtImage(const Picture& a_Picture)
{
    QImage image(a_Picture.width(), a_Picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < a_Picture.height(); ++y)
    {
        std::copy_n(a_Picture.row(y), a_Picture.width(), reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    }
    return image;
}

void reportSizes(benchmark::State& a_State, int a_Width, int a_Height, std::size_t a_PngBytes)
{
    a_State.SetItemsProcessed(a_State.iterations() * a_Width * a_Height);
    a_State.SetLabel("pixels");
    a_State.counters["png_bytes"] = static_cast<double>(a_PngBytes);
}

/** Arguments: picture, threads. */
void BM_PngEncoder(benchmark::State& a_State)
{
    const Picture image = picture(static_cast<Sample>(a_State.range(0)));
    if (image.isNull())
    {
        a_State.SkipWithError("cannot render the picture");
        return;
    }
    const PngEncoder encoder(static_cast<int>(a_State.range(1)));
    std::size_t size = 0;
    for (auto _ : a_State)
    {
        size = encoder.encode(image).size();
    }
    reportSizes(a_State, image.width(), image.height(), size);
}

/** Argument: picture. Qt's writer with its default settings, as biomemap used it. */
void BM_QImageWriter(benchmark::State& a_State)
{
    const Picture rendered = picture(static_cast<Sample>(a_State.range(0)));
    if (rendered.isNull())
    {
        a_State.SkipWithError("cannot render the picture");
        return;
    }
    const QImage image = qtImage(rendered);
    std::size_t size = 0;
    for (auto _ : a_State)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        size = static_cast<std::size_t>(bytes.size());
    }
    reportSizes(a_State, image.width(), image.height(), size);
}

/** 1, 2, 4, 8 and all hardware threads. */
std::set<int> threadCounts()
{
    const int hardware = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    return {1, 2, 4, 8, hardware};
}

BENCHMARK(BM_QImageWriter)
    ->ArgName("picture")
    ->Arg(Map4096)
    ->Arg(Tile256)
    ->Arg(Tile256Zoomed)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PngEncoder)
    ->ArgNames({"picture", "threads"})
    ->Apply(
        [](benchmark::internal::Benchmark* a_Benchmark)
        {
            for (const int threads : threadCounts())
            {
                a_Benchmark->Args({Map4096, threads});
            }
            a_Benchmark->Args({Tile256, 1});
            a_Benchmark->Args({Tile256Zoomed, 1});
        })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
