// Worlds opened on several threads at once: each gets the warnings of its own settings, whole and
// in order, whether the caller passes a sink or the warnings also go to the log.

#include "support/LogCapture.h"
#include "support/TempDirectory.h"
#include "support/WarningCapture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

/** A world of the given settings, and the warnings that opening it alone gives. */
struct WorldCase
{
    std::string m_Path;
    std::vector<std::string> m_Warnings;
};

std::string writeWorld(const cTempDirectory& a_Folder, const std::string& a_Name, const std::string& a_Text)
{
    const std::string path = (a_Folder.Path() / a_Name).string();
    std::ofstream(path) << a_Text;
    return path;
}

/** Bad biome names enough for the summary line, each world with its own prefix. */
std::string badNames(const std::string& a_Prefix)
{
    std::string names;
    for (int name = 0; name < 25; ++name)
    {
        names += a_Prefix + std::to_string(name) + ",";
    }
    return names + "Plains";
}

TEST(WorldThreadTest, WorldsOpenedAtOnceEachGetTheirOwnWarnings)
{
    cTempDirectory folder;
    const std::string texts[] = {
        "[Generator]\nBiomeGen=Voronoi\nVoronoiCellSize=0\nVoronoiBiomes=" + badNames("Left") + "\n",
        "[Generator]\nBiomeGen=DistortedVoronoi\nDistortedVoronoiBiomes=" + badNames("Right") + "\n",
        "[Generator]\nBiomeGen=Spiral\nMultiStepMapRiverCellSize=-3\n",
    };
    std::vector<WorldCase> cases;
    for (const std::string& text : texts)
    {
        WorldCase testCase{writeWorld(folder, std::to_string(cases.size()) + ".ini", text), {}};
        std::string error;
        cWarningCapture alone;
        const auto world = World::open(testCase.m_Path, error, nullptr, alone);
        ASSERT_TRUE(world) << error;
        testCase.m_Warnings = world->warnings();
        EXPECT_EQ(alone.Messages(), testCase.m_Warnings);
        cases.push_back(testCase);
    }
    ASSERT_EQ(cases[0].m_Warnings.size(), 22u);
    EXPECT_EQ(cases[0].m_Warnings.back(),
              "Cannot decode biome name: 5 more warnings of this kind were not shown.");
    ASSERT_EQ(cases[2].m_Warnings.size(), 2u);

    // Only the openings that pass no sink of their own log their warnings.
    const cLogCapture log;
    constexpr int Rounds = 100;
    std::atomic<int> waiting{static_cast<int>(cases.size())};
    std::vector<std::string> failures(cases.size());
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        threads.emplace_back(
            [&, index]()
            {
                const WorldCase& testCase = cases[index];
                // Start together, so that the builds overlap.
                --waiting;
                while (waiting.load() > 0)
                {
                    std::this_thread::yield();
                }
                for (int round = 0; round < Rounds; ++round)
                {
                    std::string error;
                    cWarningCapture sink;
                    const bool isLogged = (index == 0) && (round % 2 == 1);
                    const auto world = isLogged ? World::open(testCase.m_Path, error, nullptr)
                                                : World::open(testCase.m_Path, error, nullptr, sink);
                    const bool isRight =
                        world && (world->warnings() == testCase.m_Warnings) &&
                        (world->warningLines().size() == testCase.m_Warnings.size()) &&
                        (sink.Messages() == (isLogged ? std::vector<std::string>{} : testCase.m_Warnings));
                    if (!isRight && failures[index].empty())
                    {
                        failures[index] = "round " + std::to_string(round) + ": " + error;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        EXPECT_EQ(failures[index], "") << cases[index].m_Path;
    }
    std::vector<std::string> expectedLog;
    for (int round = 1; round < Rounds; round += 2)
    {
        expectedLog.insert(expectedLog.end(), cases[0].m_Warnings.begin(), cases[0].m_Warnings.end());
    }
    EXPECT_EQ(log.Messages(), expectedLog);
}

} // namespace
