// libFuzzer entry point: configure with clang and -DBIOMEVIEWER_FUZZ=ON (see CMakeLists.txt).

#include "WorldIniInput.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* a_Data, std::size_t a_Size)
{
    // Made on the first input and shared by all later ones in the process.
    static const std::string scratchDirectory = []()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/biomeviewer-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
        {
            std::abort();
        }
        return std::string(pattern);
    }();
    RunWorldIniInput(a_Data, a_Size, scratchDirectory);
    return 0;
}
