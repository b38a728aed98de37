/*
 * Writes small world files, opens each through World::open and compares the fingerprints that
 * buildFingerprinted derives from the settings and an extra string. Edits that leave the
 * generator's input alone must keep the number, while another seed, kind, value that is read or
 * extra string must change it. A file that cannot be opened yields 0, which the range check on the
 * original rules out.
 */
#include "world/WorldFingerprint.h"

#include "world/World.h"

#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// The cases cut this text at [Generator] and at 0.125, so both must stay in it, with 0.125 as the
// last value.
constexpr const char* WorldText = "; Oceans and land\n"
                                  "[Seed]\nSeed=12\n\n"
                                  "[Generator]\nBiomeGen=MultiStepMap\nMultiStepMapOceanCellSize=192\n"
                                  "MultiStepMapRiverWidth=0.125\n";

/** The fingerprint of the settings that the text holds, with a_Extra added. */
std::int64_t fingerprintOf(const std::string& a_Text, std::string_view a_Extra = "colours and version")
{
    cTempDirectory folder;
    const std::string path = (folder.Path() / "world.ini").string();
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before World::open reads it.
    std::ofstream(path, std::ios::binary) << a_Text;
    std::string error;
    const std::optional<World> world = World::open(path, error);
    EXPECT_TRUE(world) << error;
    return world ? buildFingerprinted(world->settings(), a_Extra).m_Fingerprint : 0;
}

TEST(WorldFingerprintTest, CountsWhatTheGeneratorReadsAndNothingElse)
{
    const std::int64_t original = fingerprintOf(WorldText);
    EXPECT_GT(original, 0);
    // Whole numbers below 2^53 are represented exactly by a double.
    EXPECT_LT(original, std::int64_t{1} << 53);
    // Each call writes to a new directory, so this also shows that the file's path does not count.
    EXPECT_EQ(fingerprintOf(WorldText), original);

    const std::string base = WorldText;
    struct Case
    {
        const char* m_What;
        std::string m_Text;
        bool m_Same;
    };
    const Case cases[] = {
        {"a comment", base + "; the rivers are narrow\n", true},
        {"a comment inside a key", "; x\n[Seed]\n; y\nSeed=12\n" + base.substr(base.find("[Generator]")),
         true},
        {"a key that no generator reads", base + "[Viewer]\nZoom=3\n", true},
        {"a value that no generator reads", base + "UnknownSetting=7\n", true},
        {"blank lines", "\n\n" + base + "\n\n", true},
        {"the names in other letter cases",
         "[seed]\nseed=12\n[GENERATOR]\nbiomegen=MultiStepMap\n"
         "multistepmapoceancellsize=192\nMultiStepMapRiverWidth=0.125\n",
         true},
        {"another seed", "[Seed]\nSeed=13\n" + base.substr(base.find("[Generator]")), false},
        {"another value that is read", base.substr(0, base.find("0.125")) + "0.25\n", false},
        {"another kind", "[Seed]\nSeed=12\n[Generator]\nBiomeGen=Voronoi\n", false},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(fingerprintOf(testCase.m_Text) == original, testCase.m_Same) << testCase.m_What;
    }
    EXPECT_NE(fingerprintOf(WorldText, "other colours"), original);
}

} // namespace
