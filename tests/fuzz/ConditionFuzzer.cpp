// libFuzzer entry point for the seed conditions: configure with clang and -DBIOMEVIEWER_FUZZ=ON (see
// CMakeLists.txt).

#include "ConditionInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* a_Data, std::size_t a_Size)
{
    RunConditionInput(a_Data, a_Size);
    return 0;
}
