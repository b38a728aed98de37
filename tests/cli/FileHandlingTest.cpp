// The files and streams that biomemap meets but did not create: devices, pipes, links and open
// files as outputs; pipes, devices and binary files as world files; the example-file fallback;
// standard output that cannot be written; inputs too large for memory.

#include "support/ToolProcessRunner.h"
#include "support/ToolTesting.h"

#include "support/TempDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string, so callers that must tell the
// two apart check for existence separately.
std::string readFile(const std::string& a_Path)
{
    std::ostringstream contents;
    contents << std::ifstream(a_Path, std::ios::binary).rdbuf();
    return contents.str();
}

// Replaces any earlier contents. The stream closes at the end of the statement, so the bytes are
// in place for a tool started next; a failed write is not reported.
void writeFile(const std::string& a_Path, const std::string& a_Bytes)
{
    std::ofstream(a_Path, std::ios::binary) << a_Bytes;
}

// Searching backwards from position 0 can match only at the start. This compares the eight
// signature bytes alone and does not show that the picture is complete.
bool isPng(const std::string& a_Bytes)
{
    return a_Bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

class FileHandlingTest : public testing::Test
{
protected:
    std::string path(const std::string& a_Name) const { return m_Directory.FilePath(a_Name); }

    /** The dump of chunk 0,0 of the Voronoi example, as it goes to standard output. */
    std::string dumpArgsOutput() const
    {
        const ToolResult result = runTool({{"dump", m_World, "--chunks", "0,0:0,0"}});
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a string.
        EXPECT_EQ(result.m_Status, 0) << result.m_Err;
        return result.m_Out;
    }

    // Lies outside m_Directory, so tests that count the entries of that folder see only what they
    // and the tool put there.
    const std::string m_World = examplePath("voronoi");
    cTempDirectory m_Directory;
};

TEST_F(FileHandlingTest, OutputIntoNamedPipeIsWrittenThrough)
{
    const std::string pipe = path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A reader that does not wait for a writer, so that the tool's open finds one.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The tool finishes before the pipe is read, so its output must fit into the pipe's buffer; a
    // dump much larger than one chunk could block it forever.
    const ToolResult result = runTool({{"dump", m_World, "--chunks", "0,0:0,0", "-o", pipe}});
    EXPECT_EQ(result.m_Status, 0) << result.m_Err;
    std::string received;
    char buffer[4096];
    // Once the tool has closed its end, read returns 0 after the last byte and the loop stops.
    for (ssize_t count; (count = read(reader, buffer, sizeof(buffer))) > 0;)
    {
        received.append(buffer, static_cast<std::size_t>(count));
    }
    close(reader);
    EXPECT_EQ(received, dumpArgsOutput());
    // Replacing the pipe by a finished regular file under the same name would fail here.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(FileHandlingTest, OutputThroughStandardOutputKeepsWhatTheShellSetUp)
{
    const std::string log = path("log.txt");
    writeFile(log, "earlier lines\n");
    ToolRun run{{"dump", m_World, "--chunks", "0,0:0,0", "-o", "/dev/stdout"}};
    run.m_StdoutFile = log;
    // Opens the log as a shell does for ">>". A tool that truncated or replaced the file would
    // lose the earlier line.
    run.m_AppendStdout = true;
    const ToolResult result = runTool(run);
    EXPECT_EQ(result.m_Status, 0) << result.m_Err;
    EXPECT_EQ(readFile(log), "earlier lines\n" + dumpArgsOutput());
    // Nothing was written beside the log, such as a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Directory.Path()), fs::directory_iterator()), 1);
}

TEST_F(FileHandlingTest, OutputOntoDeviceNodeWritesIntoIt)
{
    if (!isRoot())
    {
        GTEST_SKIP() << "creating a device node needs the superuser";
    }
    const std::string node = path("null");
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", m_World, "--size", "64x64", "-o", node},
          {"dump", m_World, "--chunks", "0,0:0,0", "-o", node}})
    {
        const ToolResult result = runTool({args});
        EXPECT_EQ(result.m_Status, 0) << result.m_Err;
        // The node is looked at after each command, so the first one to replace it is named. lstat
        // does not follow links, so a link left in its place would not pass either.
        struct stat status = {};
        ASSERT_EQ(lstat(node.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << args[0];
        EXPECT_EQ(status.st_rdev, makedev(1, 3)) << args[0];
    }
}

TEST_F(FileHandlingTest, OutputOntoDirectoryIsRefused)
{
    fs::create_directory(path("folder"));
    const ToolResult result = runTool({{"render", m_World, "-o", path("folder")}});
    EXPECT_EQ(result.m_Status, 1);
    EXPECT_EQ(result.m_Err, "biomemap render: cannot write '" + path("folder") + "': it is a directory\n");
    // Neither a picture nor a temporary file may end up inside the folder.
    EXPECT_TRUE(fs::is_empty(path("folder")));
}

TEST_F(FileHandlingTest, SymlinksAreFollowedAsProtectedSymlinksAllow)
{
    if (!isRoot())
    {
        GTEST_SKIP() << "links and folders owned by another user need the superuser";
    }
    // Ownership is set by number, so no such account has to exist. It must differ from 0, the user
    // the test runs as.
    constexpr uid_t otherUser = 54321;
    // A link is refused only when its folder is both sticky and writable by all, and the link
    // belongs neither to the user running the tool nor to the folder's owner. The fifth case meets
    // all of this; the fourth is followed because link and folder share an owner, the sixth
    // because mode 01755 does not let others write.
    const struct
    {
        std::string m_Name;
        mode_t m_FolderMode;
        uid_t m_FolderOwner;
        uid_t m_LinkOwner;
        bool m_IsFollowed;
    } cases[] = {
        {"plain folder, own link", 0755, 0, 0, true},
        {"plain folder, other user's link", 0755, 0, otherUser, true},
        {"sticky shared folder, own link", 01777, 0, 0, true},
        {"sticky shared folder, link of its owner", 01777, otherUser, otherUser, true},
        {"sticky shared folder, other user's link", 01777, 0, otherUser, false},
        {"sticky folder not shared, other user's link", 01755, 0, otherUser, true},
    };
    int index = 0;
    for (const auto& testCase : cases)
    {
        const std::string folder = path("folder" + std::to_string(index));
        const std::string target = path("target" + std::to_string(index) + ".png");
        const std::string link = folder + "/out.png";
        ++index;
        fs::create_directory(folder);
        // The mode is set explicitly because the one given to a new folder is cut by the umask and
        // would lack the sticky bit.
        ASSERT_EQ(chmod(folder.c_str(), testCase.m_FolderMode), 0);
        ASSERT_EQ(chown(folder.c_str(), testCase.m_FolderOwner, 0), 0);
        // Known contents let the refused case prove that the target was left alone, and the
        // followed cases that it was overwritten.
        writeFile(target, "precious");
        fs::create_symlink(target, link);
        // Changes the owner of the link itself; chown would follow it and change the target
        // instead.
        ASSERT_EQ(lchown(link.c_str(), testCase.m_LinkOwner, 0), 0);

        const ToolResult result = runTool({{"render", m_World, "--size", "64x64", "-o", link}});
        // Holds for both outcomes: a followed link is written through, not replaced by the
        // picture.
        EXPECT_TRUE(fs::is_symlink(link)) << testCase.m_Name;
        EXPECT_EQ(fs::read_symlink(link), target) << testCase.m_Name;
        if (testCase.m_IsFollowed)
        {
            EXPECT_EQ(result.m_Status, 0) << testCase.m_Name << ": " << result.m_Err;
            EXPECT_TRUE(isPng(readFile(target))) << testCase.m_Name;
        }
        else
        {
            EXPECT_EQ(result.m_Status, 1) << testCase.m_Name;
            EXPECT_EQ(result.m_Err, "biomemap render: cannot write '" + link + "': the symbolic link '" +
                                        link + "' lies in the world-writable sticky folder '" + folder +
                                        "' and belongs to another user, so it is not followed\n");
            EXPECT_EQ(readFile(target), "precious") << testCase.m_Name;
        }
    }
}

TEST_F(FileHandlingTest, WorldFileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    // A terabyte, held in a sparse file: every command refuses it at once, within an address space
    // far smaller than the file.
    const std::string world = path("world.ini");
    writeFile(world, "[Generator]\nBiomeGen=Constant\n");
    // Growing the file this way allocates no disk space: the INI text stays at the front and the
    // rest reads as zero bytes.
    ASSERT_EQ(truncate(world.c_str(), off_t{1} << 40), 0);
    // Covers each command that takes a world file. compare gets the good world first, so the
    // refusal has to name its second argument, and a serve that accepted the file would start
    // listening instead of exiting.
    const std::vector<std::vector<std::string>> runs = {
        {"render", world, "-o", path("out.png")},
        {"dump", world, "--chunks", "0,0:0,0"},
        {"tiles", world, "-o", path("tiles"), "--area", "0,0:15,15", "--zoom", "0:0"},
        {"find", world, "Plains"},
        {"seeds", world, "--seeds", "0:1", "--where", "Plains within 5"},
        {"stats", world},
        {"compare", m_World, world},
        {"serve", world, "--port", "0"},
    };
    for (const auto& args : runs)
    {
        ToolRun run{args};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // The limit is given in KiB: 512 * 1024 KiB is 512 MiB. It is left out under the address
        // and thread sanitizers, which reserve far more address space than that.
        run.m_MaxVirtualKiB = 512L << 10;
#endif
        const ToolResult result = runTool(run);
        EXPECT_EQ(result.m_Status, 1) << args[0];
        EXPECT_EQ(result.m_Err, "biomemap " + args[0] + ": cannot read '" + world +
                                    "': it is too large: it is over the limit of 64 MiB for a "
                                    "configuration file\n");
        EXPECT_EQ(result.m_Out, "") << args[0];
    }
    // Refused runs must not leave the outputs named on their command lines.
    EXPECT_FALSE(fs::exists(path("out.png")));
    EXPECT_FALSE(fs::exists(path("tiles")));
}

TEST_F(FileHandlingTest, WorldFileThatIsNotRegularIsRefusedWithoutWaiting)
{
    const std::string pipe = path("world.ini");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string contents = readFile(m_World);
    // Opening the pipe in the ordinary way would wait for a writer that never comes, and the zero
    // device has no end. Standard input delivers a valid world, so only the kind of file can be
    // the cause of its refusal.
    const struct
    {
        std::string m_World;
        std::string m_Stdin;
    } cases[] = {
        {pipe, ""},
        {"/dev/zero", ""},
        {"/dev/stdin", contents},
    };
    for (const auto& testCase : cases)
    {
        // Each literal becomes a std::string, so the comparison below is one of text and not of
        // pointers.
        for (const std::string command : {"render", "dump"})
        {
            ToolRun run{{command, testCase.m_World, "-o", path("out")}};
            if (command == "dump")
            {
                // Only dump gets a chunk range; render runs with its default area.
                run.m_Args.insert(run.m_Args.end(), {"--chunks", "0,0:0,0"});
            }
            run.m_Stdin = testCase.m_Stdin;
            const ToolResult result = runTool(run);
            EXPECT_EQ(result.m_Status, 1) << testCase.m_World;
            EXPECT_EQ(result.m_Err, "biomemap " + command + ": cannot read '" + testCase.m_World +
                                        "': it is not a regular file\n");
        }
    }
    EXPECT_FALSE(fs::exists(path("out")));
}

TEST_F(FileHandlingTest, ReaderMessagesGoToStandardError)
{
    writeFile(path("binary.ini"), "[Generator]\n\x01\x02\x03\n");
    const ToolResult result =
        runTool({{"dump", path("binary.ini"), "--chunks", "0,0:0,0", "--format", "csv"}});
    EXPECT_EQ(result.m_Status, 1);
    // CSV on standard output has to stay free of diagnostics, even those printed by the INI reader
    // and not by the command.
    EXPECT_EQ(result.m_Out, "");
    EXPECT_EQ(result.m_Err, "cIniFile::ReadFile: Binary-check failed on char 1\nbiomemap dump: '" +
                                path("binary.ini") +
                                "' holds no INI content: line 2 starts with the unprintable byte 0x01\n");
}

TEST_F(FileHandlingTest, ExampleFileReadInsteadIsAnnounced)
{
    // Only the example exists, so opening world.ini fails and the name with ".example" before the
    // extension is tried.
    fs::copy_file(m_World, path("world.example.ini"));
    const ToolResult result = runTool({{"dump", path("world.ini"), "--chunks", "0,0:0,0"}});
    EXPECT_EQ(result.m_Status, 0);
    EXPECT_EQ(result.m_Out, dumpArgsOutput());
    EXPECT_EQ(result.m_Err, "biomemap: '" + path("world.ini") + "' cannot be opened; its example file '" +
                                path("world.example.ini") + "' was read instead\n");
    // The run also saved a copy of the example under the name that was asked for.
    EXPECT_TRUE(fs::is_regular_file(path("world.ini")));
}

TEST_F(FileHandlingTest, WarningsOfReadingAndBuildingComeInTheOrderTheyHappen)
{
    // An example file too large for the file size limit, so that its copy cannot be saved, with
    // more bad biome names than are shown one by one.
    std::string example = "[Seed]\nSeed=4\n[Generator]\nBiomeGen=Voronoi\nVoronoiBiomes=";
    // 23 bad names are 3 more than the 20 shown singly, which gives the count in the summary line.
    // The valid Plains at the end leaves the generator something to work with.
    for (int name = 0; name < 23; ++name)
    {
        example += "Bad" + std::to_string(name) + ",";
    }
    example += "Plains\n";
    // Lines that start with a semicolon are comments, so they add size without changing the world.
    while (example.size() < 16384)
    {
        example += "; padding to make the copy larger than the limit\n";
    }
    writeFile(path("world.example.ini"), example);
    ToolRun limited({"dump", path("world.ini"), "--chunks", "0,0:0,0"});
    // With at least 16384 bytes to copy, the save breaks off at 4096. That costs a warning but not
    // the run, which still ends with status 0.
    limited.m_MaxFileBytes = 4096;
    const ToolResult result = runTool(limited);
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;

    // The expected order is the failed copy, then the notice about the example file, and last the
    // warnings from building the generator.
    std::string expected = "warning: [hh:mm:ss] Cannot save a copy of the example file as \"" +
                           path("world.ini") + "\": File too large\nbiomemap: '" + path("world.ini") +
                           "' cannot be opened; its example file '" + path("world.example.ini") +
                           "' was read instead\n";
    for (int name = 0; name < 20; ++name)
    {
        expected +=
            "warning: [hh:mm:ss] Cannot decode biome name: \"Bad" + std::to_string(name) + "\"; skipping\n";
    }
    expected +=
        "warning: [hh:mm:ss] Cannot decode biome name: 3 more warnings of this kind were not shown.\n";
    // Only the time of day varies between runs. Replacing it with fixed text allows the whole
    // output, order included, to be compared.
    const std::regex timeStamp("warning: \\[\\d\\d:\\d\\d:\\d\\d\\] ");
    EXPECT_EQ(std::regex_replace(result.m_Err, timeStamp, "warning: [hh:mm:ss] "), expected);
    // The part of the copy that did fit must be gone, or the next run would read a truncated
    // world.
    EXPECT_FALSE(fs::exists(path("world.ini")));
}

TEST_F(FileHandlingTest, FailedWritesToStandardOutputFailTheRun)
{
    const std::string noSpace = "biomemap: cannot write to standard output: No space left on device\n";
    // Output sent to the standard stream is reported in the name of the program. With -o the
    // command writes the file itself, so its message carries the command's name and the path.
    const struct
    {
        std::vector<std::string> m_Args;
        std::string m_Err;
    } cases[] = {
        {{"biomes"}, noSpace},
        {{"--help"}, noSpace},
        {{"render", "--help"}, noSpace},
        {{"--version"}, noSpace},
        {{"dump", m_World, "--chunks", "0,0:0,0"}, noSpace},
        {{"dump", m_World, "--chunks", "0,0:0,0", "-o", "/dev/stdout"},
         "biomemap dump: cannot write '/dev/stdout': No space left on device\n"},
        {{"render", m_World, "--size", "64x64", "-o", "/dev/stdout"},
         "biomemap render: cannot write '/dev/stdout': No space left on device\n"},
    };
    for (const auto& testCase : cases)
    {
        ToolRun run{testCase.m_Args};
        run.m_StdoutFile = "/dev/full";
        const ToolResult result = runTool(run);
        EXPECT_EQ(result.m_Status, 1) << testCase.m_Args[0];
        EXPECT_EQ(result.m_Err, testCase.m_Err) << testCase.m_Args[0];
    }
}

TEST_F(FileHandlingTest, WritesCutShortInAnOpenFileFailTheRun)
{
    // Standard output is a file of limited size, named through procfs and so written into: the
    // system takes the part of a large write that fits and then gives no reason.
    const struct
    {
        std::vector<std::string> m_Args;
        std::string m_Err;
    } cases[] = {
        {{"render", m_World, "--size", "1500x1500", "-o", "/dev/stdout"},
         "biomemap render: cannot write '/dev/stdout': write error\n"},
        {{"dump", m_World, "--chunks", "0,0:20,20", "-o", "/dev/stdout"},
         "biomemap dump: cannot write '/dev/stdout': Unknown error\n"},
        {{"dump", m_World, "--chunks", "0,0:20,20", "-o", path("dump.txt")},
         "biomemap dump: cannot write '" + path("dump.txt") + "': File too large\n"},
    };
    for (const auto& testCase : cases)
    {
        ToolRun run{testCase.m_Args};
        run.m_StdoutFile = path("stdout");
        run.m_MaxFileBytes = 20000;
        const ToolResult result = runTool(run);
        EXPECT_EQ(result.m_Status, 1) << testCase.m_Args[0];
        EXPECT_EQ(result.m_Err, testCase.m_Err) << testCase.m_Args[0];
        // A dump that was cut short must not remain under its final name.
        EXPECT_FALSE(fs::exists(path("dump.txt")));
    }
}

TEST_F(FileHandlingTest, PicturesBeyondTheWritersLimitsAreRefusedBeforeRendering)
{
    // The first two sizes are one pixel too wide and one too high.
    for (const std::string size : {"1000001x1", "1x1000001", "268435456x1"})
    {
        const ToolResult result = runTool({{"render", m_World, "--size", size, "-o", path("out.png")}});
        EXPECT_EQ(result.m_Status, 2) << size;
        EXPECT_EQ(result.m_Err, "biomemap render: a picture of " + size +
                                    " pixels cannot be written: a PNG file written here is at most 1000000 "
                                    "pixels wide and high\n");
    }
    // The refusal comes before any file is created, temporary ones included.
    EXPECT_TRUE(fs::is_empty(m_Directory.Path()));
    // Exactly 1000000 pixels is still allowed, which pins the limit from the other side.
    const ToolResult widest = runTool({{"render", m_World, "--size", "1000000x1", "-o", path("out.png")}});
    EXPECT_EQ(widest.m_Status, 0) << widest.m_Err;
    const QImage picture(QString::fromStdString(path("out.png")));
    // A picture that cannot be loaded has size 0 by 0, so this also shows that the file is
    // readable.
    EXPECT_EQ(picture.size(), QSize(1000000, 1));
}

TEST_F(FileHandlingTest, RunningOutOfMemoryIsReported)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
    // A value that fills the largest file read, held in a sparse file, cannot fit an address space
    // of the same size.
    const std::string world = path("world.ini");
    writeFile(world, "[Generator]\nBiomeGen=Voronoi\nVoronoiBiomes=");
    // At exactly 64 MiB the file is at the size limit and not over it, so it gets past that check
    // and fails only when memory for it runs out.
    ASSERT_EQ(truncate(world.c_str(), off_t{64} << 20), 0);
    ToolRun run{{"dump", world, "--chunks", "0,0:0,0"}};
    // 64 * 1024 KiB equals the size of the file, and the program itself needs part of that space
    // too.
    run.m_MaxVirtualKiB = 64L << 10;
    const ToolResult result = runTool(run);
    EXPECT_EQ(result.m_Status, 1);
    EXPECT_EQ(result.m_Err,
              "biomemap dump: cannot read '" + world + "': it is too large to read: out of memory\n");

    // A picture of 1 GiB cannot be held either: nothing is written.
    ToolRun render{{"render", m_World, "--size", "16384x16384", "-o", path("map.png")}};
    render.m_MaxVirtualKiB = 512L << 10;
    const ToolResult rendered = runTool(render);
    EXPECT_EQ(rendered.m_Status, 1);
    EXPECT_EQ(rendered.m_Err, "biomemap render: not enough memory for a picture of 16384x16384 pixels\n");
    EXPECT_FALSE(fs::exists(path("map.png")));
}

/** Every regular file below a folder, by its path relative to the folder, with its contents. */
std::map<std::string, std::string> folderFiles(const std::string& a_Folder)
{
    std::map<std::string, std::string> files;
    // Hidden and temporary files are included, while empty folders leave no trace. The map sorts
    // by path, so two snapshots compare equal whatever order the folder was read in.
    for (const auto& entry : fs::recursive_directory_iterator(a_Folder))
    {
        if (entry.is_regular_file())
        {
            files[fs::relative(entry.path(), a_Folder).string()] = readFile(entry.path().string());
        }
    }
    return files;
}

TEST_F(FileHandlingTest, TilesOnAFullDiskLeaveNoEmptyOrPartialFile)
{
    // A file size limit fails writes as a full disk does, part way through a file; the map
    // library's script and the larger tiles exceed it.
    constexpr long limit = 6000;
    // Kept apart from the limit, so that the same command can later run without it and fill the
    // folder completely.
    const std::vector<std::string> args = {"tiles",     examplePath("multistepmap"),
                                           "-o",        path("site"),
                                           "--area",    "-600,-600:599,599",
                                           "--zoom",    "-2:1",
                                           "--threads", "2"};
    ToolRun limited{args};
    limited.m_MaxFileBytes = limit;

    // Into an empty folder: what is in place is complete, and the message names the cause.
    ToolResult result = runTool(limited);
    EXPECT_EQ(result.m_Status, 1);
    // With two threads the file that fails first may differ, so only the end of the message is
    // checked.
    EXPECT_NE(result.m_Err.find("': File too large\n"), std::string::npos) << result.m_Err;
    for (const auto& [name, bytes] : folderFiles(path("site")))
    {
        // Files finished before the failure may stay, but each has to be whole: not empty, within
        // the limit and without the leading dot of a temporary name.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_LE(bytes.size(), static_cast<std::size_t>(limit)) << name;
        EXPECT_NE(fs::path(name).filename().string().front(), '.') << "temporary file left: " << name;
        // The length is tested first because the subtraction is unsigned and would wrap around for
        // a shorter name.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        {
            // A PNG file ends with a 12-byte chunk: 4 bytes of length, the type IEND and 4 bytes
            // of checksum. The type therefore starts 8 bytes before the end, at 92 in a file of
            // 100 bytes. The size check comes first so that this subtraction cannot wrap.
            EXPECT_TRUE(isPng(bytes) && bytes.size() > 12 && bytes.compare(bytes.size() - 8, 4, "IEND") == 0)
                << name << " is not a complete PNG file";
        }
    }

    // Into a complete folder: every good file stays as it was.
    fs::remove_all(path("site"));
    // Without the limit the same arguments must succeed, which also shows that the limit alone
    // caused the failure above.
    result = runTool(ToolRun{args});
    ASSERT_EQ(result.m_Status, 0) << result.m_Err;
    const std::map<std::string, std::string> complete = folderFiles(path("site"));
    // Writes over the complete site. A file that cannot be finished must leave its earlier version
    // in place.
    result = runTool(limited);
    EXPECT_EQ(result.m_Status, 1);
    EXPECT_NE(result.m_Err.find("': File too large\n"), std::string::npos) << result.m_Err;
    // Names and bytes both have to match, so a stray temporary file fails as well as a damaged
    // tile. EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(folderFiles(path("site")) == complete);
}

} // namespace
