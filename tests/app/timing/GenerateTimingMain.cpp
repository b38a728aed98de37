// Measures the Generate command for one world.ini: prints each run and the median.
// Usage: biomeviewer-generate-timing WORLD_INI [RUNS] [WIDTH HEIGHT]

#include "app/timing/GenerateTiming.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char* argv[])
{
    // Built before the arguments are counted, since QApplication removes the options Qt itself
    // understands, such as -platform, from argc and argv.
    QApplication application(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s WORLD_INI [RUNS] [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    // Zero, negative or non-numeric counts become one run, so totals is never empty when the
    // median is taken.
    const int runs = (argc > 2) ? std::max(1, std::atoi(argv[2])) : 9;
    // A width without a height is ignored.
    const QSize size = (argc > 4) ? QSize(std::atoi(argv[3]), std::atoi(argv[4])) : QSize(800, 600);

    std::vector<double> totals;
    for (int run = 0; run < runs; ++run)
    {
        const auto timing = TimeGenerate(argv[1], size, std::chrono::minutes(5));
        if (!timing)
        {
            std::fprintf(stderr, "run %d: no complete picture\n", run + 1);
            return 1;
        }
        const double total = timing->m_ToLastChunk.count() / 1e6;
        std::printf("run %d: %d chunks, first redraw after %.2f ms, last chunk painted after %.2f ms\n",
                    run + 1, timing->m_ChunkCount, timing->m_ToFirstRedraw.count() / 1e6, total);
        totals.push_back(total);
    }
    std::sort(totals.begin(), totals.end());
    // With an even count this is the upper of the two middle values: 4 runs print the third
    // smallest.
    std::printf("median over %d runs: %.2f ms\n", runs, totals[totals.size() / 2]);
    return 0;
}
