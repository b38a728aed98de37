// Replays the fuzzing corpus, so that inputs which once broke the configuration path keep working
// in every build, the sanitizer builds included.

#include "WorldIniInput.h"

#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

TEST(WorldIniCorpus, EveryInputConfiguresAndGenerates)
{
    const std::filesystem::path corpus = BIOMEVIEWER_SOURCE_DIR "/tests/fuzz/corpus";
    cTempDirectory scratch;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        RunWorldIniInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         scratch.Path().string());
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "the corpus folder is empty";
}

} // namespace
