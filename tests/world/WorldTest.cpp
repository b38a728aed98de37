// Opening a world: the kind that was built, its warnings, the seed override and the failure reasons.

#include "world/World.h"
#include "support/TempDirectory.h"
#include "support/ToolTesting.h"

#include <fstream>
#include <sstream>

namespace
{

std::string writeWorld(const cTempDirectory& a_Folder, const std::string& a_Name, const std::string& a_Text)
{
    const std::string path = (a_Folder.Path() / a_Name).string();
    // Opening truncates, so writing the same name again replaces the file. The stream closes at
    // the end of the statement, before the caller uses the path.
    std::ofstream(path) << a_Text;
    return path;
}

TEST(WorldTest, NamesTheKindThatWasBuilt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"checkerboard", "Checkerboard"}, {"constant", "Constant"}, {"distortedvoronoi", "DistortedVoronoi"},
        {"multistepmap", "MultiStepMap"}, {"twolevel", "TwoLevel"}, {"voronoi", "Voronoi"},
    };
    for (const auto& [example, kind] : cases)
    {
        std::string error;
        const auto world = World::open(examplePath(example), error);
        ASSERT_TRUE(world) << error;
        EXPECT_EQ(world->generatorKind(), kind);
    }
}

TEST(WorldTest, UnknownOrMissingKindFallsBackAndWarnsOnce)
{
    cTempDirectory folder;
    const struct
    {
        const char* m_Text;
        const char* m_Warning;
    } cases[] = {
        {"[Generator]\nBiomeGen=Frobnicate\n",
         "Unknown BiomeGen \"Frobnicate\", using \"MultiStepMap\" instead."},
        {"[Seed]\nSeed=3\n", "[Generator] BiomeGen value not set in world.ini, using \"MultiStepMap\"."},
    };
    for (const auto& testCase : cases)
    {
        std::string error;
        auto world = World::open(writeWorld(folder, "world.ini", testCase.m_Text), error);
        ASSERT_TRUE(world) << error;
        EXPECT_EQ(world->generatorKind(), "MultiStepMap");
        // front() on an empty list is undefined, so this is asserted first; the size check below
        // extends the guarantee to the warning lines.
        ASSERT_FALSE(world->warnings().empty());
        EXPECT_EQ(world->warnings().front(), testCase.m_Warning);
        ASSERT_EQ(world->warningLines().size(), world->warnings().size());
        EXPECT_NE(world->warningLines().front().find(testCase.m_Warning), std::string::npos);
        EXPECT_EQ(world->warningLines().front().back(), '\n');
    }
}

TEST(WorldTest, FirstGeneratorAndSeedOverrideMatchFreshOnes)
{
    std::string error;
    auto world = World::open(examplePath("multistepmap"), error);
    ASSERT_TRUE(world) << error;
    const auto first = world->takeFirstGenerator();
    const auto fresh = world->makeGenerator();
    // The first generator has already been handed out, so this second call must still supply a
    // working one for the same world.
    const auto again = world->takeFirstGenerator();
    const auto seeded = world->makeGenerator(world->seed() + 1);
    // Puts the new seed into the settings and builds a world from them, to compare with the seed
    // passed straight to makeGenerator.
    const auto seededByFile = World(world->settings().withSeed(world->seed() + 1)).takeFirstGenerator();
    ASSERT_TRUE(first && fresh && again && seeded && seededByFile);
    BiomeMap a, b, c, d, e;
    first->GenerateBiomes(5, -9, a);
    fresh->GenerateBiomes(5, -9, b);
    again->GenerateBiomes(5, -9, c);
    seeded->GenerateBiomes(5, -9, d);
    seededByFile->GenerateBiomes(5, -9, e);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == c);
    EXPECT_TRUE(d == e);
    // Without this check an override that both ways ignored would pass, as d and e would then be
    // equal to each other and to a.
    EXPECT_FALSE(a == d);
}

TEST(WorldTest, FailureNamesTheFile)
{
    cTempDirectory folder;
    const std::string empty = writeWorld(folder, "empty.ini", "");
    // This file is not created; the folder holds only empty.ini.
    const std::string missing = (folder.Path() / "missing.ini").string();
    std::ostringstream messages;
    std::string error;
    EXPECT_FALSE(World::open(missing, error, &messages));
    // rfind from position 0 can match only at the start, so this is a prefix test. The reason
    // after the colon is left open.
    EXPECT_EQ(error.rfind("cannot read '" + missing + "': ", 0), 0u) << error;
    // The error string still holds the first failure, so this one must replace the text, not
    // append to it.
    EXPECT_FALSE(World::open(empty, error, &messages));
    EXPECT_EQ(error.rfind("'" + empty + "' " + cIniFile::NO_INI_CONTENT, 0), 0u) << error;
}

TEST(WorldTest, ExampleFileReadInsteadIsNoted)
{
    cTempDirectory folder;
    // Only the example file is written. world.ini stays absent, so opening it has to fall back to
    // world.example.ini, whose kind is then the one built.
    writeWorld(folder, "world.example.ini", "[Generator]\nBiomeGen=Constant\n");
    const std::string path = (folder.Path() / "world.ini").string();
    std::ostringstream messages;
    std::string error;
    const auto world = World::open(path, error, &messages);
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(world->generatorKind(), "Constant");
    // The fallback counts as a success, so it is reported through the message stream and names the
    // path that was asked for.
    EXPECT_NE(messages.str().find("biomemap: '" + path + "' cannot be opened; its example file"),
              std::string::npos)
        << messages.str();
}

} // namespace
