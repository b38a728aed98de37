// libFuzzer entry point: configure with clang and -DBIOMEVIEWER_FUZZ=ON (see CMakeLists.txt).

#include "WorldIniInput.h"

#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* a_Data, std::size_t a_Size)
{
    static const std::string scratchPath = "/tmp/biomeviewer-fuzz-" + std::to_string(getpid()) + ".ini";
    RunWorldIniInput(a_Data, a_Size, scratchPath);
    return 0;
}
