// biomemap: renders, dumps and serves biome maps from the command line, without a display.

#include "cli/BiomeMapTool.h"
#include "cli/ToolOptions.h"
#include "cli/ToolProcess.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>

int main(int argc, char** argv)
{
    return runToolProcess(
        [argc, argv](std::ostream& a_Out)
        {
            // Starting at min(argc, 1) skips the program name, and with an argc of 0 gives an
            // empty list instead of a reversed range.
            const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
            // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
            const int hardwareThreads =
                std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxThreads);
            const ToolStreams streams{a_Out, std::cerr, isatty(STDERR_FILENO) == 1};
            return BiomeMapTool(streams, hardwareThreads).run(args);
        },
        STDOUT_FILENO, std::cerr);
}
