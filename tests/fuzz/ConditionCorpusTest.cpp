// Replays the seed conditions' fuzzing corpus, so that inputs which once broke the reading or the
// checking of expressions keep working in every build, the sanitizer builds included.

#include "ConditionInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

TEST(ConditionCorpus, EveryInputReadsAndScans)
{
    const std::filesystem::path corpus = BIOMEVIEWER_SOURCE_DIR "/tests/fuzz/condition-corpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        RunConditionInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "the corpus folder is empty";
}

} // namespace
