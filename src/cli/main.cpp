// biomemap: renders, dumps and serves biome maps from the command line, without a display.

#include "cli/BiomeMapTool.h"
#include "cli/ToolOptions.h"
#include "cli/ToolProcess.h"

#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>

int main(int argc, char** argv)
{
    // Without an application object, Qt takes the first thread that creates one of its objects
    // for its main thread and keeps that thread's data for good. Claim it for this thread, before
    // workers that write files do: their data is then released when they end.
    QThread::currentThread();
    return runToolProcess(
        [argc, argv](std::ostream& a_Out)
        {
            const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
            const int hardwareThreads =
                std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxThreads);
            const ToolStreams streams{a_Out, std::cerr, isatty(STDERR_FILENO) == 1};
            return BiomeMapTool(streams, hardwareThreads).run(args);
        },
        STDOUT_FILENO, std::cerr);
}
