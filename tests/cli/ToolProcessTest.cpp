// Runs the real biomemap executable: exit statuses, messages on standard error, and what is left
// in the output directory.

#include "support/ToolTesting.h"

#include "support/TempDirectory.h"

#include <QProcess>

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace
{

// Each test starts the built executable as a separate process through runBiomeMap, which collects
// its exit status and both output streams. The fixture first fills a temporary directory with a
// stand-alone set of inputs: an earlier output, a text without structure, a folder and a copy of a
// world. Failing commands are judged by status, by message and by comparing the directory's names
// and the contents of key files with what was there before. A successful render is read back and
// compared with one made in the test process.
struct ProcessResult
{
    // Stays -1 when the process did not end normally. No test here expects that value, so a check
    // of the status fails as well.
    int m_Status = -1;
    std::string m_Out;
    std::string m_Err;
};

ProcessResult runBiomeMap(const std::vector<std::string>& a_Args)
{
    QStringList args;
    for (const std::string& arg : a_Args)
    {
        args << QString::fromStdString(arg);
    }
    QProcess process;
    // The arguments go to the process as a list, without a shell, so "1;2" arrives as one argument
    // and paths need no quotes.
    process.start(BIOMEMAP_EXECUTABLE, args);
    ProcessResult result;
    // Waiting fails after two minutes, and also when the executable could not be started. A crash
    // does finish, so the exit status is checked separately.
    if (!process.waitForFinished(120000) || (process.exitStatus() != QProcess::NormalExit))
    {
        process.kill();
        // After kill() the process still has to be waited for, or the QProcess would be destroyed
        // while it runs.
        process.waitForFinished();
        ADD_FAILURE() << "biomemap did not finish normally";
        return result;
    }
    result.m_Status = process.exitCode();
    result.m_Out = process.readAllStandardOutput().toStdString();
    result.m_Err = process.readAllStandardError().toStdString();
    return result;
}

// A missing file reads as an empty string, which differs from GoodContents, so a deleted output is
// noticed like a changed one.
std::string readFile(const std::string& a_Path)
{
    std::ostringstream contents;
    contents << std::ifstream(a_Path, std::ios::binary).rdbuf();
    return contents.str();
}

/** The names of everything inside the directory, recursively. */
std::set<std::string> listing(const std::filesystem::path& a_Directory)
{
    // Folders are listed too, so a leftover temporary file or directory shows up by name. Contents
    // are not looked at here.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(a_Directory))
    {
        names.insert(std::filesystem::relative(entry.path(), a_Directory).string());
    }
    return names;
}

/** Whether both pictures show the same colours; a PNG holds no alpha, so that is not compared. */
bool haveSameColours(const QImage& a_Image1, const QImage& a_Image2)
{
    // Sizes come first, as the loops take their limits from a_Image1 and pixel() must not be asked
    // for a position outside a_Image2.
    if (a_Image1.size() != a_Image2.size())
    {
        return false;
    }
    for (int y = 0; y < a_Image1.height(); ++y)
    {
        for (int x = 0; x < a_Image1.width(); ++x)
        {
            // The mask keeps red, green and blue and drops the top byte: 0xFF102030 and 0x00102030
            // count as the same colour.
            if ((a_Image1.pixel(x, y) & 0xFFFFFFu) != (a_Image2.pixel(x, y) & 0xFFFFFFu))
            {
                return false;
            }
        }
    }
    return true;
}

class ToolProcessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Despite its name this file holds plain text. Any write by the tool is certain to change
        // it, as no PNG has these bytes.
        std::ofstream(path("good.png"), std::ios::binary) << GoodContents;
        std::ofstream(path("notes.txt")) << "just some words\nwithout any structure\n";
        std::filesystem::create_directory(path("folder"));
        // A copy, because some cases name the world file as their output and must not put the
        // shared example at risk.
        std::filesystem::copy_file(examplePath("voronoi"), path("world.ini"));
    }

    std::string path(const std::string& a_Name) const { return m_Directory.FilePath(a_Name); }

    static constexpr const char* GoodContents = "a picture from an earlier run";
    cTempDirectory m_Directory;
};

TEST_F(ToolProcessTest, FailuresReportAndLeaveFilesAlone)
{
    const std::string voronoi = examplePath("voronoi");
    const std::string good = path("good.png");
    // Files and outputs that fail give status 1, arguments that are refused give 2. The centre
    // 2147483300 is itself a valid 32-bit number, but the picture reaches 399 blocks further, to
    // 2147483699, beyond 2147483647. The path through "folder/.." names the world file in another
    // spelling, so comparing the two path texts would not find it.
    const struct
    {
        std::vector<std::string> m_Args;
        int m_Status;
        // Only a part of standard error has to match, so a case may leave out the "biomemap
        // render: " in front.
        std::string m_Message;
    } cases[] = {
        // Files that cannot be read.
        {{"render", path("missing.ini"), "-o", good},
         1,
         "biomemap render: cannot read '" + path("missing.ini") + "': no such file"},
        {{"render", path("folder"), "-o", good},
         1,
         "cannot read '" + path("folder") + "': it is a directory"},
        {{"render", path("notes.txt"), "-o", good}, 1, "'" + path("notes.txt") + "' holds no INI content"},
        {{"dump", path("notes.txt"), "--chunks", "0,0:0,0", "-o", good},
         1,
         "biomemap dump: '" + path("notes.txt")},
        // Arguments that are not understood.
        {{"render", voronoi, "-o", good, "--size", "0x600"},
         2,
         "biomemap render: the picture must be at least 1"},
        {{"render", voronoi, "-o", good, "--size", "100000x100000"}, 2, "is too large"},
        {{"render", voronoi, "-o", good, "--center", "1;2"}, 2, "--center expects X,Z"},
        {{"render", voronoi, "-o", good, "--center", "2147483300,0"}, 2, "reach block coordinate 2147483699"},
        {{"render", voronoi, "-o", good, "--blocks-per-pixel", "0"}, 2, "--blocks-per-pixel expects"},
        {{"render", voronoi, "-o", good, "--threads", "0"}, 2, "--threads expects"},
        {{"render", voronoi, "-o", good, "--colour", "red"}, 2, "unknown option '--colour'"},
        {{"render", voronoi}, 2, "no output file given"},
        {{"dump", voronoi, "--chunks", "3,3:0,0", "-o", good}, 2, "biomemap dump: --chunks needs X0 <= X1"},
        {{"dump", voronoi, "--chunks", "0,0:0,0", "--format", "yaml", "-o", good}, 2, "--format expects"},
        {{"paint"}, 2, "biomemap: unknown command 'paint'\nTry 'biomemap --help'."},
        {{"render", path("world.ini"), "-o", path("world.ini")},
         2,
         "biomemap render: the output '" + path("world.ini") + "' is the world file itself"},
        {{"dump", path("world.ini"), "--chunks", "0,0:0,0", "-o", path("folder/../world.ini")},
         2,
         "is the world file itself"},
        // Outputs that cannot be written.
        {{"render", voronoi, "-o", path("absent/out.png")},
         1,
         "biomemap render: cannot write '" + path("absent/out.png") + "'"},
        {{"render", voronoi, "-o", path("folder")}, 1, "cannot write '" + path("folder") + "'"},
        {{"dump", voronoi, "--chunks", "0,0:0,0", "-o", path("absent/out.txt")},
         1,
         "biomemap dump: cannot write '" + path("absent/out.txt") + "'"},
        {{"dump", voronoi, "--chunks", "0,0:0,0", "-o", path("folder")},
         1,
         "cannot write '" + path("folder") + "'"},
    };
    // One snapshot serves for all cases, since none of them may add or remove a name.
    const std::set<std::string> before = listing(m_Directory.Path());
    for (const auto& testCase : cases)
    {
        const ProcessResult result = runBiomeMap(testCase.m_Args);
        EXPECT_EQ(result.m_Status, testCase.m_Status) << testCase.m_Message;
        EXPECT_NE(result.m_Err.find(testCase.m_Message), std::string::npos)
            << "expected: " << testCase.m_Message << "\ngot: " << result.m_Err;
        EXPECT_EQ(result.m_Out, "") << testCase.m_Message;
        EXPECT_EQ(listing(m_Directory.Path()), before) << testCase.m_Message;
        // The listing shows only that good.png still exists; this shows that it was not emptied or
        // overwritten.
        EXPECT_TRUE(readFile(good) == GoodContents) << testCase.m_Message;
        EXPECT_TRUE(readFile(path("world.ini")) == readFile(voronoi)) << testCase.m_Message;
    }
}

TEST_F(ToolProcessTest, UnwritableDirectory)
{
    // A read-only directory stops most users; /proc takes no new files even from the superuser.
    std::string locked = path("locked");
    std::filesystem::create_directory(locked);
    // The execute bit stays set so that exists() can still look up names inside the directory.
    // Only writing is taken away.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Asks the system instead of checking for the superuser, whose writes the permission bits do
    // not stop.
    if (access(locked.c_str(), W_OK) == 0)
    {
        locked = "/proc";
    }
    const std::string output = locked + "/biomemap-test-output";
    const struct
    {
        std::vector<std::string> m_Args;
        std::string m_Message;
    } cases[] = {
        {{"render", examplePath("voronoi"), "-o", output}, "biomemap render: cannot write '" + output + "'"},
        {{"dump", examplePath("voronoi"), "--chunks", "0,0:0,0", "-o", output},
         "biomemap dump: cannot write '" + output + "'"},
    };
    for (const auto& testCase : cases)
    {
        const ProcessResult result = runBiomeMap(testCase.m_Args);
        EXPECT_EQ(result.m_Status, 1);
        EXPECT_NE(result.m_Err.find(testCase.m_Message), std::string::npos) << result.m_Err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // Named by path() again, as locked may have become "/proc". The loop uses EXPECT and not
    // ASSERT, so a failed case does not return before the permissions are restored.
    std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
}

TEST_F(ToolProcessTest, RenderReplacesOutputWithThePicture)
{
    const ProcessResult result = runBiomeMap({"render", examplePath("twolevel"), "-o", path("good.png")});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    EXPECT_EQ(result.m_Err, "");
    // The same four names as before the run: the old file was replaced, and no temporary file is
    // left beside it.
    EXPECT_EQ(listing(m_Directory.Path()),
              (std::set<std::string>{"folder", "good.png", "notes.txt", "world.ini"}));
    // Naming the format makes Qt read the file as a PNG, so another format under this name would
    // give a null image.
    const QImage written(QString::fromStdString(path("good.png")), "png");
    ASSERT_FALSE(written.isNull());
    const auto world = loadExample("twolevel");
    ASSERT_TRUE(world);
    // The command gave no size, centre or scale, so this also ties the tool's defaults to those of
    // MapView.
    EXPECT_TRUE(haveSameColours(written, renderPicture(*world, MapView{}, 1)));
}

TEST_F(ToolProcessTest, WarningsOnceOnStandardError)
{
    std::ofstream(path("world.ini")) << "[Generator]\nBiomeGen=Spiral\n";
    const ProcessResult result = runBiomeMap(
        {"render", path("world.ini"), "-o", path("spiral.png"), "--size", "64x64", "--threads", "4"});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    // Begins at the closing bracket, so the text between "warning: [" and "]" is left open.
    const std::string warning = "] Unknown BiomeGen \"Spiral\", using \"MultiStepMap\" instead.\n";
    ASSERT_NE(result.m_Err.find(warning), std::string::npos) << result.m_Err;
    EXPECT_EQ(result.m_Err.rfind("warning: [", 0), 0u) << result.m_Err;
    // One newline, at the very end, means that the warning came once and nothing else was printed,
    // with four threads asked for.
    EXPECT_EQ(result.m_Err.find('\n'), result.m_Err.size() - 1) << "more than one line:\n" << result.m_Err;
}

TEST_F(ToolProcessTest, HelpAndVersion)
{
    // Help has to go to standard output with status 0, whether asked for by the long option, the
    // short one or the help command.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"render", "--help"}, {"dump", "-h"}, {"help", "biomes"}})
    {
        const ProcessResult result = runBiomeMap(args);
        EXPECT_EQ(result.m_Status, 0);
        EXPECT_EQ(result.m_Out.rfind("Usage: biomemap", 0), 0u) << result.m_Out;
        EXPECT_EQ(result.m_Err, "");
    }
    const ProcessResult version = runBiomeMap({"--version"});
    EXPECT_EQ(version.m_Status, 0);
    EXPECT_EQ(version.m_Out, std::string("biomemap ") + BIOMEMAP_VERSION + "\n");
}

TEST_F(ToolProcessTest, DumpHelpDocumentsTheOrder)
{
    const ProcessResult result = runBiomeMap({"dump", "--help"});
    // Looks for single phrases, so the rest of the help may be reworded. The order of chunks and
    // the column names are what readers of a dump rely on to parse it.
    EXPECT_NE(result.m_Out.find("Order: chunks row by row, Z0 to Z1 (outer), each row X0 to X1 (inner)"),
              std::string::npos);
    EXPECT_NE(result.m_Out.find("chunk_x,chunk_z,block_x,block_z,biome"), std::string::npos);
}

} // namespace
