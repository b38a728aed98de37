/*
 * Runs cIniFile against real files in a temporary directory, covering line syntax, the fallback to
 * an example file, saving, and lookups that add missing defaults. Tests write exact bytes, read
 * them, and then compare either the flat listing made by Describe or the bytes found on disk. The
 * fixture holds the directory, the two usual paths and one cIniFile. Reading adds to what a
 * cIniFile already holds, so tests that need a clean state create an instance of their own.
 * Standard output is captured around reads because messages about unreadable lines go there unless
 * a sink is set.
 */
#include "support/IniFile.h"

#include "support/LogCapture.h"
#include "support/ScopedLocale.h"
#include "support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using testing::ElementsAre;

/** The whole content in order, one line per item, with every name and text quoted. */
std::vector<std::string> Describe(const cIniFile& a_Ini)
{
    std::vector<std::string> lines;
    for (const auto& comment : a_Ini.GetLeadingComments())
    {
        lines.push_back("leading '" + comment + "'");
    }
    for (int key = 0; key < a_Ini.GetNumKeys(); ++key)
    {
        lines.push_back("key '" + a_Ini.GetKeyName(key) + "'");
        for (const auto& comment : a_Ini.GetKeyComments(key))
        {
            lines.push_back("comment '" + comment + "'");
        }
        // Walks by index, not by name, so values with repeated names are all listed; a lookup by
        // name would stop at the first.
        for (int value = 0; value < a_Ini.GetNumValues(key); ++value)
        {
            lines.push_back("value '" + a_Ini.GetValueName(key, value) + "' '" + a_Ini.GetValue(key, value) +
                            "'");
        }
    }
    return lines;
}

// Replaces a file that already exists but does not create missing folders. ASSERT_TRUE needs a
// function returning void and leaves just this helper, so after a failed write the calling test
// carries on with the failure recorded.
void WriteBytes(const std::string& a_Path, const std::string& a_Bytes)
{
    std::ofstream file(a_Path, std::ios::binary);
    file << a_Bytes;
    ASSERT_TRUE(file.good()) << a_Path;
}

// Binary mode keeps carriage returns visible to the comparisons. A missing file gives an empty
// string, so existence has to be checked separately.
std::string ReadBytes(const std::string& a_Path)
{
    std::ifstream file(a_Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/** A fresh directory with world.ini and world.example.ini paths in it, and an empty cIniFile. */
class IniFileTest : public testing::Test
{
protected:
    /** Writes the bytes as world.ini and reads it, collecting what went to standard output. */
    bool ReadContent(const std::string& a_Bytes, std::string& a_Stdout)
    {
        WriteBytes(m_WorldPath, a_Bytes);
        return ReadCapturingStdout(m_WorldPath, a_Stdout);
    }

    // Takes any path, so that a test can read world.ini when just the example exists. GoogleTest
    // allows one capture of standard output at a time, so the capture has to end here before
    // another read starts one.
    bool ReadCapturingStdout(const std::string& a_Path, std::string& a_Stdout)
    {
        // Text still waiting in the C buffer would otherwise be flushed into the capture and
        // counted as output of ReadFile.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        const bool isRead = m_Ini.ReadFile(a_Path);
        a_Stdout = testing::internal::GetCapturedStdout();
        return isRead;
    }

    /** Reads the bytes as world.ini and expects no output. */
    void ReadQuietly(const std::string& a_Bytes)
    {
        std::string output;
        // The result of the read is not checked here; callers notice a failed read by the content
        // they compare afterwards.
        ReadContent(a_Bytes, output);
        EXPECT_EQ(output, "");
    }

    // Has to stay declared before the two paths: members are initialised in order of declaration,
    // and both paths call FilePath on this directory.
    cTempDirectory m_Dir;
    const std::string m_WorldPath = m_Dir.FilePath("world.ini");
    const std::string m_ExamplePath = m_Dir.FilePath("world.example.ini");
    cIniFile m_Ini;
};

// One row of the syntax table: the input, the result of ReadFile, the exact standard output and
// the listing from Describe. The listing matters for failed reads as well, because lines accepted
// before the failure stay.
struct ReadCase
{
    std::string m_Bytes;
    bool m_IsRead;
    std::string m_Stdout;
    std::vector<std::string> m_Content;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It shows a failing row by its input, with control characters escaped, instead of as a
// dump of the struct's memory.
void PrintTo(const ReadCase& a_Case, std::ostream* a_Stream)
{
    *a_Stream << testing::PrintToString(a_Case.m_Bytes);
}

// Uses WithParamInterface instead of TestWithParam because IniFileTest already derives from
// testing::Test, and a second copy of that base would make the class ambiguous.
class IniReadTest : public IniFileTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReadTest, ReadsLinesByTheSyntaxRules)
{
    std::string output;
    EXPECT_EQ(ReadContent(GetParam().m_Bytes, output), GetParam().m_IsRead);
    EXPECT_EQ(output, GetParam().m_Stdout);
    EXPECT_EQ(Describe(m_Ini), GetParam().m_Content);
}

// The first marker on a line decides its kind: "x;y=z" is the comment 'y=z', while "a=b=c" is
// value 'a' with text 'b=c'. A key name runs from the first '[' to the last ']', so "[a]b]" gives
// 'a]b'; without a closing bracket the line is ignored. Failure messages print the byte as a
// signed number: 0xEF is 239 - 256 = -17 and 0xE9 is 233 - 256 = -23. The row that begins with a
// zero byte passes its length, 5, because the string would otherwise end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Syntax, IniReadTest,
    testing::Values(
        ReadCase{"[Seed]\nSeed=5\n", true, "", {"key 'Seed'", "value 'Seed' '5'"}},
        ReadCase{"[Seed]\nSeed = 5\n", true, "", {"key 'Seed'", "value 'Seed ' ' 5'"}},
        ReadCase{"[K]\na=b=c\nx=b ;note\nx;y=z\n",
                 true,
                 "",
                 {"key 'K'", "comment 'y=z'", "value 'a' 'b=c'", "value 'x' 'b ;note'"}},
        ReadCase{"x[Name]y\n[a]b]\n[Name\n]Name[\n[]\n", true, "", {"key 'Name'", "key 'a]b'", "key ''"}},
        ReadCase{"[K] ;comment\n[L;x]\n;[M]\n", true, "", {"key 'K'", "key 'L;x'", "comment '[M]'"}},
        ReadCase{";one\n#two\n", true, "", {"leading 'one'", "leading 'two'"}},
        ReadCase{"text;c\n  #d\n[K]\n", true, "", {"leading 'c'", "leading 'd'", "key 'K'"}},
        // Values before any key line go to a key with an empty name, which then takes comments.
        ReadCase{"a=1\n;c\n[K]\nb=2\n",
                 true,
                 "",
                 {"key ''", "comment 'c'", "value 'a' '1'", "key 'K'", "value 'b' '2'"}},
        ReadCase{"[A]\nx=1\n[a]\ny=2\n;c\n",
                 true,
                 "",
                 {"key 'A'", "comment 'c'", "value 'x' '1'", "value 'y' '2'", "key 'a'"}},
        ReadCase{"[K]\nv=1\nv=2\n=v\nx=\n",
                 true,
                 "",
                 {"key 'K'", "value 'v' '1'", "value 'v' '2'", "value '' 'v'", "value 'x' ''"}},
        // Only one carriage return is dropped per line.
        ReadCase{"[K]\r\nv=1\r\n;c\r\nw=2\r\r\n",
                 true,
                 "",
                 {"key 'K'", "comment 'c'", "value 'v' '1'", "value 'w' '2\r'"}},
        ReadCase{"[K]\r", true, "", {"key 'K'"}},
        ReadCase{"\xEF\xBB\xBF[K]\nv=1", true, "", {"key 'K'", "value 'v' '1'"}},
        ReadCase{"\xEF\xBB\xBF\r\n[K]\n", true, "", {"key 'K'"}},
        // Only the first byte of a line is checked.
        ReadCase{"  [K]\n  v=\t1\n", true, "", {"key 'K'", "value '  v' '\t1'"}},
        ReadCase{"[K]\nv=\xE9t\xE9\n", true, "", {"key 'K'", "value 'v' '\xE9t\xE9'"}},
        ReadCase{"", false, "", {}}, ReadCase{"\n\nplain text\n\r\n   \n", false, "", {}},
        // A line that fails the binary check stops reading; earlier lines stay.
        ReadCase{"[K]\nv=1\n\tw=2\nx=3\n",
                 false,
                 "cIniFile::ReadFile: Binary-check failed on char 9\n",
                 {"key 'K'", "value 'v' '1'"}},
        ReadCase{"[K]\n\xEF\xBB\xBFv=1\n",
                 false,
                 "cIniFile::ReadFile: Binary-check failed on char -17\n",
                 {"key 'K'"}},
        ReadCase{"\xEF\xBB\xBF\xEF\xBB\xBF[K]\n",
                 false,
                 "cIniFile::ReadFile: Binary-check failed on char -17\n",
                 {}},
        ReadCase{"\xE9t\xE9=1\n", false, "cIniFile::ReadFile: Binary-check failed on char -23\n", {}},
        ReadCase{
            ";c\n\x7f\n", false, "cIniFile::ReadFile: Binary-check failed on char 127\n", {"leading 'c'"}},
        ReadCase{"[K]\n\r\r\n", false, "cIniFile::ReadFile: Binary-check failed on char 13\n", {"key 'K'"}},
        ReadCase{
            std::string("\0x=1\n", 5), false, "cIniFile::ReadFile: Binary-check failed on char 0\n", {}}));

TEST_F(IniFileTest, ReadingAddsToExistingContent)
{
    ReadQuietly("[A]\nx=1\n");
    // Before its first key line the second file's current key is the unnamed one, which does not exist.
    ReadQuietly(";dropped\n[a]\ny=2\n");
    // [a] gets an entry of its own, yet y=2 is stored under 'A', the first key whose name matches
    // when case is ignored. The comment "dropped" had no key to go to and is gone.
    EXPECT_THAT(Describe(m_Ini), ElementsAre("key 'A'", "value 'x' '1'", "value 'y' '2'", "key 'a'"));
}

TEST_F(IniFileTest, LongAndManyLinesReadCompletely)
{
    // A text of 1 MiB on a single line, to show that no fixed line buffer cuts it short.
    const std::string longText(1 << 20, 'L');
    std::string bytes = "[Long]\nv=" + longText + "\n";
    constexpr int keyCount = 20000;
    for (int key = 0; key < keyCount; ++key)
    {
        // The remainder makes the names run from k0 to k9999 twice while the values keep counting:
        // k9999 appears with value 9999 and again with 19999.
        bytes += "[k" + std::to_string(key % (keyCount / 2)) + "]\nv=" + std::to_string(key) + "\n";
    }
    ReadQuietly(bytes);
    // Repeated key lines still add entries, so all 20000 count, plus one for [Long].
    ASSERT_EQ(m_Ini.GetNumKeys(), keyCount + 1);
    EXPECT_EQ(m_Ini.GetValue(0, 0), longText);
    // The second half repeats the names of the first, so its values join the first keys of those names.
    const int lastFirstKey = m_Ini.IndexOfKey("k" + std::to_string(keyCount / 2 - 1));
    // [Long] has index 0, so k0 is at 1 and k9999 at 10000, which is keyCount / 2.
    ASSERT_EQ(lastFirstKey, keyCount / 2);
    EXPECT_EQ(m_Ini.GetNumValues(lastFirstKey), 2);
    EXPECT_EQ(m_Ini.GetValue(lastFirstKey, 1), std::to_string(keyCount - 1));
    // The last index belongs to the second [k9999], which stays empty because its value went to
    // the first.
    EXPECT_EQ(m_Ini.GetNumValues(keyCount), 0);
}

TEST_F(IniFileTest, FileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    // Sparse files: valid lines, then zeros up to the size. One at the limit is read as far as the
    // zeros; one byte more and nothing is read at all, the example file included.
    const std::string tooLarge = "it is too large: it is over the limit of 64 MiB for a configuration file";
    // Each row names the file to enlarge, its size, whether an example is present, and the failure
    // text and number of keys expected. The first row sits exactly at the limit and is accepted
    // for reading; the second is one byte larger and is refused, which pins down the boundary.
    const struct
    {
        std::string m_Path;
        long long m_Size;
        bool m_HasExample;
        std::string m_Failure;
        int m_NumKeys;
    } cases[] = {
        {m_WorldPath, cIniFile::MAX_FILE_SIZE, false,
         "holds no INI content: line 3 starts with the unprintable byte 0x00", 1},
        {m_WorldPath, cIniFile::MAX_FILE_SIZE + 1, false, tooLarge, 0},
        {m_WorldPath, 1LL << 40, true, tooLarge, 0},
        {m_ExamplePath, cIniFile::MAX_FILE_SIZE + 1, true,
         "no such file, and its example file '" + m_ExamplePath +
             "' is too large: it is over the limit of 64 MiB for a configuration file",
         0},
    };
    for (const auto& testCase : cases)
    {
        // Both files go before each row, since a small or enlarged file left by the previous row
        // would change which one ReadFile picks.
        std::filesystem::remove(m_WorldPath);
        std::filesystem::remove(m_ExamplePath);
        // A valid example is put beside an oversized world.ini to show that it is not used as a
        // substitute. In the last row the example itself is the oversized file, so nothing is
        // written here.
        if (testCase.m_HasExample && (testCase.m_Path == m_WorldPath))
        {
            WriteBytes(m_ExamplePath, "[Seed]\nSeed=7\n");
        }
        WriteBytes(testCase.m_Path, "[A]\nx=1\n");
        ASSERT_EQ(truncate(testCase.m_Path.c_str(), static_cast<off_t>(testCase.m_Size)), 0);
        // A new instance for each row, because keys from earlier rows would add up and spoil the
        // count.
        cIniFile ini;
        std::string output;
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ini.ReadFile(m_WorldPath)) << testCase.m_Size;
        // Ends the capture and keeps the messages out of the test log; the text is not compared.
        output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ini.GetReadFailure(), testCase.m_Failure) << testCase.m_Size;
        EXPECT_EQ(ini.GetNumKeys(), testCase.m_NumKeys) << testCase.m_Size;
        EXPECT_EQ(ini.GetExamplePathRead(), "") << testCase.m_Size;
    }
    // In the last row world.ini did not exist, and the refused example must not have been copied
    // to that name.
    EXPECT_FALSE(std::filesystem::exists(m_WorldPath));
}

TEST_F(IniFileTest, MissingFileReadsExampleAndSavesCopyBeforeAnyLookup)
{
    WriteBytes(m_ExamplePath, "[Seed]\r\nSeed=7\r\n#c\r\n");
    ASSERT_TRUE(m_Ini.ReadFile(m_WorldPath));
    // The copy is written in the saved format, not byte for byte: CRLF becomes LF, '#' becomes
    // ';', the comment moves ahead of the value and a blank line ends the section.
    EXPECT_EQ(ReadBytes(m_WorldPath), "[Seed]\n;c\nSeed=7\n\n");
    EXPECT_EQ(m_Ini.GetOrSetInt("Seed", "Seed", 0), 7);
    EXPECT_EQ(m_Ini.GetOrSetInt("Generator", "Size", 1), 1);
    // The lookup of Generator/Size just added a default in memory. The file still holds what was
    // saved during ReadFile, so lookups do not write to disk.
    EXPECT_EQ(ReadBytes(m_WorldPath), "[Seed]\n;c\nSeed=7\n\n");
    EXPECT_EQ(ReadBytes(m_ExamplePath), "[Seed]\r\nSeed=7\r\n#c\r\n");
    // Two entries are the example and its copy, so no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir.Path()), fs::directory_iterator()), 2);
    EXPECT_EQ(fs::status(m_WorldPath).permissions(), fs::status(m_ExamplePath).permissions());
}

/** Runs a_Work in a child process under a file size limit and returns what it wrote to its pipe. */
std::string RunWithFileSizeLimit(rlim_t a_MaxFileSize, const std::function<std::string()>& a_Work)
{
    // Element 0 is the end to read from and element 1 the end to write to.
    int report[2];
    if (pipe(report) != 0)
    {
        return "no pipe";
    }
    // The limit applies to a whole process, and a lowered hard limit cannot be raised again
    // without privileges, so it is set in a child and the test process keeps its own.
    const pid_t child = fork();
    if (child == 0)
    {
        close(report[0]);
        // Past the limit a write fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{a_MaxFileSize, a_MaxFileSize};
        std::string text = (setrlimit(RLIMIT_FSIZE, &limit) == 0) ? a_Work() : "no limit";
        // RLIMIT_FSIZE concerns files and not pipes, so the report still gets through under the
        // limit.
        const bool isReported =
            write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // _exit skips the exit handlers and stdio buffers inherited from the parent; with exit,
        // buffered test output could be printed twice.
        _exit(isReported ? 0 : 1);
    }
    // The parent has to close its copy of the writing end. While it stays open, read never reports
    // the end of the data and the loop below would wait forever.
    close(report[1]);
    std::string text;
    char buffer[256];
    // Collects pieces of up to 256 bytes until read returns 0, once the child has ended and its
    // writing end is closed, or -1 on an error.
    for (ssize_t count; (count = read(report[0], buffer, sizeof(buffer))) > 0;)
    {
        text.append(buffer, static_cast<size_t>(count));
    }
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was killed or returned non-zero is marked by a prefix, with the text it managed
    // to send kept behind it, so the comparison in the test fails with a useful message.
    return (WIFEXITED(status) && (WEXITSTATUS(status) == 0)) ? text : "child failed: " + text;
}

TEST_F(IniFileTest, ExampleCopyThatCannotBeWrittenCompletelyIsNotSaved)
{
    // Larger than the limit, so that the copy can only be written in part.
    std::string example = "[Seed]\nSeed=7\n[Generator]\n";
    // The current size becomes part of each name, which keeps the names distinct. The finished
    // text has at least 16384 bytes, four times the limit of 4096 used below.
    while (example.size() < 16384)
    {
        example += "Padding" + std::to_string(example.size()) + "=some text to make the file long\n";
    }
    WriteBytes(m_ExamplePath, example);
    const std::string report =
        RunWithFileSizeLimit(4096,
                             [this]()
                             {
                                 // The log is captured inside the child, because messages recorded
                                 // in its memory would not be visible to the parent. They travel
                                 // back as lines of the returned text.
                                 const cLogCapture log;
                                 cIniFile ini;
                                 const bool isRead = ini.ReadFile(m_WorldPath);
                                 std::string text = isRead ? "read" : "not read";
                                 text += " seed " + std::to_string(ini.GetOrSetInt("Seed", "Seed", 0));
                                 for (const std::string& message : log.Messages())
                                 {
                                     text += "\n" + message;
                                 }
                                 return text;
                             });
    // The read counts as successful and the seed is available even though the copy failed; the
    // failure shows up as one log message ending in the system's text for EFBIG.
    EXPECT_EQ(report, "read seed 7\nCannot save a copy of the example file as \"" + m_WorldPath +
                          "\": File too large");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Dir.Path()))
    {
        names.push_back(entry.path().filename().string());
    }
    // Neither a truncated world.ini nor a temporary file may remain. A partial copy would be taken
    // for the user's own file at the next read.
    EXPECT_THAT(names, ElementsAre("world.example.ini"));
}

TEST_F(IniFileTest, ExistingFileIsReadInsteadOfExampleAndNotWritten)
{
    WriteBytes(m_WorldPath, "[Mine]\r\n");
    WriteBytes(m_ExamplePath, "[Example]\n");
    EXPECT_TRUE(m_Ini.ReadFile(m_WorldPath));
    EXPECT_THAT(Describe(m_Ini), ElementsAre("key 'Mine'"));
    // Saving would have turned these bytes into "[Mine]\n\n", so the unchanged CRLF shows that the
    // file was not rewritten.
    EXPECT_EQ(ReadBytes(m_WorldPath), "[Mine]\r\n");
}

TEST_F(IniFileTest, NeitherFileNorExampleFailsAndCreatesNothing)
{
    EXPECT_FALSE(m_Ini.ReadFile(m_WorldPath));
    EXPECT_EQ(m_Ini.GetNumKeys(), 0);
    // A failed read must not leave an empty world.ini, which later reads would prefer to an
    // example added afterwards.
    EXPECT_TRUE(fs::is_empty(m_Dir.Path()));
}

// The bytes of an example file that yields no usable content, with the standard output expected
// from trying it.
struct UnusableExampleCase
{
    std::string m_Bytes;
    std::string m_Stdout;
};

class UnusableExampleTest : public IniFileTest, public testing::WithParamInterface<UnusableExampleCase>
{
};

TEST_P(UnusableExampleTest, FailsWithoutSavingACopy)
{
    WriteBytes(m_ExamplePath, GetParam().m_Bytes);
    std::string output;
    EXPECT_FALSE(ReadCapturingStdout(m_WorldPath, output));
    EXPECT_EQ(output, GetParam().m_Stdout);
    // symlink_status looks at the entry itself, so even a dangling link at this path would count
    // as something created.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_WorldPath)));
}

// The last row has a valid key line before the line that fails. An example read in part is refused
// as a whole, so no shortened copy is saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableExampleTest,
    testing::Values(UnusableExampleCase{"", ""}, UnusableExampleCase{"\n\nno markers\n", ""},
                    UnusableExampleCase{"[K]\n\tx=1\n",
                                        "cIniFile::ReadFile: Binary-check failed on char 9\n"}));

// Something exists at the chosen path but cannot be read; it must survive the fallback untouched.
// These kinds of entry are unreadable for every user, root included.
TEST_F(IniFileTest, UnreadableDirectoryIsLeftAloneWhileExampleIsRead)
{
    fs::create_directory(m_WorldPath);
    WriteBytes(m_ExamplePath, "[Seed]\nSeed=3\n");
    EXPECT_TRUE(m_Ini.ReadFile(m_WorldPath));
    EXPECT_EQ(m_Ini.GetOrSetInt("Seed", "Seed", 0), 3);
    EXPECT_TRUE(fs::is_directory(m_WorldPath));
    // The fallback must not place a copy or a temporary file inside the directory either.
    EXPECT_TRUE(fs::is_empty(m_WorldPath));
}

TEST_F(IniFileTest, DanglingSymlinkIsLeftAloneWhileExampleIsRead)
{
    const std::string target = m_Dir.FilePath("missing-target.ini");
    fs::create_symlink(target, m_WorldPath);
    WriteBytes(m_ExamplePath, "[Seed]\nSeed=3\n");
    EXPECT_TRUE(m_Ini.ReadFile(m_WorldPath));
    EXPECT_EQ(m_Ini.GetOrSetInt("Seed", "Seed", 0), 3);
    EXPECT_TRUE(fs::is_symlink(m_WorldPath));
    EXPECT_EQ(fs::read_symlink(m_WorldPath), target);
    // Saving the example through the link would have created its target, so the target has to be
    // checked as well as the link.
    EXPECT_FALSE(fs::exists(target));
}

// A plain blocking open of a pipe for reading waits until someone opens it for writing. Nobody
// does here, so a ReadFile that waited would hang the test instead of failing it.
TEST_F(IniFileTest, NamedPipeIsNotWaitedOnAndLeftAlone)
{
    ASSERT_EQ(mkfifo(m_WorldPath.c_str(), 0600), 0);
    WriteBytes(m_ExamplePath, "[Seed]\nSeed=3\n");
    EXPECT_TRUE(m_Ini.ReadFile(m_WorldPath));
    EXPECT_EQ(m_Ini.GetOrSetInt("Seed", "Seed", 0), 3);
    EXPECT_TRUE(fs::is_fifo(m_WorldPath));
}

TEST_F(IniFileTest, ReadFailureSaysWhy)
{
    // Each case sets up its own folder holding world.ini and world.example.ini, or neither.
    const auto file = [](const std::string& a_Bytes)
    { return [a_Bytes](const std::string& a_Path) { WriteBytes(a_Path, a_Bytes); }; };
    const auto folder = [](const std::string& a_Path) { fs::create_directory(a_Path); };
    const auto pipe = [](const std::string& a_Path) { ASSERT_EQ(mkfifo(a_Path.c_str(), 0600), 0); };
    const auto nothing = [](const std::string&) {};
    const struct
    {
        std::string m_Name;
        std::function<void(const std::string&)> m_World;
        std::function<void(const std::string&)> m_Example;
        std::string m_Failure; ///< "EXAMPLE" stands for the example's path
    } cases[] = {
        {"missing", nothing, nothing, "no such file"},
        {"folder", folder, nothing, "it is a directory"},
        {"pipe", pipe, nothing, "it is not a regular file"},
        {"empty", file(""), file("[K]\n"),
         "holds no INI content: it has no [section], name=value or comment line"},
        {"binary", file("[K]\r\n\tx=1\n"), nothing,
         "holds no INI content: line 2 starts with the unprintable byte 0x09"},
        {"binary example", nothing, file("\xEF\xBB\xBF\xE9=1"),
         "no such file, and its example file 'EXAMPLE' holds no INI content: line 1 starts with the "
         "unprintable byte 0xE9"},
        {"folder example", folder, folder,
         "it is a directory, and its example file 'EXAMPLE' is a directory"},
    };
    for (const auto& testCase : cases)
    {
        const std::string directory = m_Dir.FilePath(testCase.m_Name);
        // A folder per row keeps the pairs of files apart. The one named "missing" is used again
        // at the end of the test.
        fs::create_directory(directory);
        const std::string world = directory + "/world.ini";
        const std::string example = directory + "/world.example.ini";
        testCase.m_World(world);
        testCase.m_Example(example);
        std::string failure = testCase.m_Failure;
        // The example's path contains the temporary directory and is known just at run time, so
        // rows that quote it carry a placeholder of 7 characters that is replaced here.
        const size_t placeholder = failure.find("EXAMPLE");
        if (placeholder != std::string::npos)
        {
            failure.replace(placeholder, 7, example);
        }
        cIniFile ini;
        // Discards the messages of the binary rows, which would otherwise appear in the test's
        // output.
        ini.SetMessageSink([](const std::string&) {});
        EXPECT_FALSE(ini.ReadFile(world)) << testCase.m_Name;
        EXPECT_EQ(ini.GetReadFailure(), failure) << testCase.m_Name;
        EXPECT_EQ(ini.GetExamplePathRead(), "") << testCase.m_Name;
    }

    // A device; a path through a file; a link to itself.
    cIniFile ini;
    // /dev/zero never ends, so it has to be refused by its type and not by reading it.
    EXPECT_FALSE(ini.ReadFile("/dev/zero"));
    EXPECT_EQ(ini.GetReadFailure(), "it is not a regular file");
    WriteBytes(m_WorldPath, "[K]\n");
    // The path goes through a regular file as if it were a folder. The system reports that as
    // ENOTDIR, and the failure text treats it like a file that does not exist.
    EXPECT_FALSE(ini.ReadFile(m_WorldPath + "/world.ini"));
    EXPECT_EQ(ini.GetReadFailure(), "no such file");
    const std::string loop = m_Dir.FilePath("loop.ini");
    fs::create_symlink(loop, loop);
    // The link points to itself, so opening it fails with ELOOP, whose system text ends the
    // message.
    EXPECT_FALSE(ini.ReadFile(loop));
    EXPECT_EQ(ini.GetReadFailure(), "it cannot be opened: Too many levels of symbolic links");

    // A successful read clears the failure and tells when the example was read in the file's place.
    EXPECT_TRUE(ini.ReadFile(m_WorldPath));
    EXPECT_EQ(ini.GetReadFailure(), "");
    EXPECT_EQ(ini.GetExamplePathRead(), "");
    // WriteBytes cannot create the folder; it exists because the "missing" row made it, and that
    // row's failed read left no world.ini there.
    WriteBytes(m_Dir.FilePath("missing/world.example.ini"), "[K]\n");
    EXPECT_TRUE(ini.ReadFile(m_Dir.FilePath("missing/world.ini")));
    EXPECT_EQ(ini.GetExamplePathRead(), m_Dir.FilePath("missing/world.example.ini"));
}

TEST_F(IniFileTest, MessagesGoToTheChosenSink)
{
    std::string received;
    // The sink refers to a local string, while m_Ini lives until the fixture is destroyed. No read
    // may follow once the string is gone.
    m_Ini.SetMessageSink([&received](const std::string& a_Line) { received += a_Line; });
    std::string output;
    EXPECT_FALSE(ReadContent("\x01", output));
    // With a sink set, the message goes there in place of standard output and not to both.
    EXPECT_EQ(output, "");
    EXPECT_EQ(received, "cIniFile::ReadFile: Binary-check failed on char 1\n");
}

/** Makes the directory current for its lifetime, so that short relative paths can be tested. */
class cScopedCurrentPath
{
public:
    // The previous directory is stored in the initialiser list, before the body changes it. The
    // current directory belongs to the whole process, so relative paths used elsewhere are
    // affected for as long as the object lives.
    explicit cScopedCurrentPath(const fs::path& a_Path) : m_Previous(fs::current_path())
    {
        fs::current_path(a_Path);
    }
    ~cScopedCurrentPath() { fs::current_path(m_Previous); }

    // A copy would restore the directory a second time, possibly after another change, so copying
    // is ruled out.
    cScopedCurrentPath(const cScopedCurrentPath&) = delete;
    cScopedCurrentPath& operator=(const cScopedCurrentPath&) = delete;

private:
    fs::path m_Previous;
};

// Both names are relative to the temporary directory: the path passed to ReadFile and the example
// file it should find.
struct ExampleNameCase
{
    std::string m_Path;
    std::string m_ExamplePath;
};

class ExampleNameTest : public IniFileTest, public testing::WithParamInterface<ExampleNameCase>
{
};

TEST_P(ExampleNameTest, ReplacesLastFourCharactersUnlessPathIsShorter)
{
    // Relative names are needed here, because a full path into the temporary directory is always
    // longer than four characters. As a local it is destroyed before the fixture's m_Dir, so the
    // process has left the directory when that is cleaned up.
    const cScopedCurrentPath inTempDir(m_Dir.Path());
    WriteBytes(GetParam().m_ExamplePath, "[K]\n");
    EXPECT_TRUE(m_Ini.ReadFile(GetParam().m_Path));
    // The copy under the requested name shows that the example was found; the additional line
    // break is the blank line after a saved section.
    EXPECT_EQ(ReadBytes(GetParam().m_Path), "[K]\n\n");
}

// "settings" loses "ings" and gives sett.example.ini. "abcd" has exactly four characters and loses
// them all, whereas "abc" is too short to cut and is kept whole.
INSTANTIATE_TEST_SUITE_P(Cases, ExampleNameTest,
                         testing::Values(ExampleNameCase{"world.ini", "world.example.ini"},
                                         ExampleNameCase{"settings", "sett.example.ini"},
                                         ExampleNameCase{"abcd", ".example.ini"},
                                         ExampleNameCase{"abc", "abc.example.ini"},
                                         ExampleNameCase{"a", "a.example.ini"}));

TEST_F(IniFileTest, SavesLeadingCommentsThenKeysWithCommentsBeforeValues)
{
    ReadQuietly(";lead\n#hash\n[K]\nv=1\n#kc\n[L]\n");
    ASSERT_TRUE(m_Ini.SaveFile(m_WorldPath));
    // The comment "kc" was read after v=1 but is saved ahead of it, as comments are kept apart
    // from values. Each section ends with a blank line, as does the block of leading comments.
    EXPECT_EQ(ReadBytes(m_WorldPath), ";lead\n;hash\n\n[K]\n;kc\nv=1\n\n[L]\n\n");
}

TEST_F(IniFileTest, TextsEndingInCarriageReturnReadBackTheSame)
{
    // One carriage return per line belongs to the line ending and the rest is text: w has three,
    // so two remain in its value. Saving has to write three again for the next read to give the
    // same two.
    ReadQuietly(";lead\r\r\n[K]\r\nv=b\r\r\nw=\r\r\r\n#c\r\r\nx=\r1\r\n");
    EXPECT_THAT(Describe(m_Ini), ElementsAre("leading 'lead\r'", "key 'K'", "comment 'c\r'",
                                             "value 'v' 'b\r'", "value 'w' '\r\r'", "value 'x' '\r1'"));
    ASSERT_TRUE(m_Ini.SaveFile(m_WorldPath));
    // Only the lines whose text ends in a carriage return get one more; the others keep their bytes.
    EXPECT_EQ(ReadBytes(m_WorldPath), ";lead\r\r\n\n[K]\n;c\r\r\nv=b\r\r\nw=\r\r\r\nx=\r1\n\n");
    // A separate instance is needed, since reading into m_Ini would add the content a second time.
    cIniFile reread;
    ASSERT_TRUE(reread.ReadFile(m_WorldPath));
    EXPECT_EQ(Describe(reread), Describe(m_Ini));
}

TEST_F(IniFileTest, SavesDuplicateKeyAsEmptySection)
{
    ReadQuietly("[A]\nx=1\n[a]\ny=2\n");
    ASSERT_TRUE(m_Ini.SaveFile(m_WorldPath));
    // y=2 was stored under [A] when it was read, so the second section is empty. It is still
    // written, which keeps the number and order of keys the same after reading back.
    EXPECT_EQ(ReadBytes(m_WorldPath), "[A]\nx=1\ny=2\n\n[a]\n\n");
}

TEST_F(IniFileTest, SaveWithoutLeadingCommentsStartsWithFirstKeyAndTruncates)
{
    // Far longer than what is saved next, so remaining old bytes would show up in the comparison.
    WriteBytes(m_WorldPath, std::string(1000, '#'));
    m_Ini.GetOrSetString("K", "v", "1");
    ASSERT_TRUE(m_Ini.SaveFile(m_WorldPath));
    EXPECT_EQ(ReadBytes(m_WorldPath), "[K]\nv=1\n\n");
    // An empty cIniFile gives an empty file, without the blank line that would follow leading
    // comments.
    ASSERT_TRUE(cIniFile().SaveFile(m_WorldPath));
    EXPECT_EQ(ReadBytes(m_WorldPath), "");
}

TEST_F(IniFileTest, SaveFailsWhenFileCannotBeOpened)
{
    EXPECT_FALSE(m_Ini.SaveFile(m_Dir.FilePath("missing-directory/world.ini")));
    // The path is the directory itself, which cannot be replaced by a file. The check that follows
    // makes sure the attempt left nothing inside it.
    EXPECT_FALSE(m_Ini.SaveFile(m_Dir.Path().string()));
    EXPECT_TRUE(fs::is_empty(m_Dir.Path()));
}

TEST_F(IniFileTest, SaveFailsWhenFileCannotBeWritten)
{
    ReadQuietly("[K]\nv=1\n");
    // /dev/full can be opened but fails writes with ENOSPC, so it acts as a full disk without
    // needing one.
    EXPECT_FALSE(m_Ini.SaveFile("/dev/full"));
}

TEST_F(IniFileTest, RoundTripKeepsKeysValuesAndCommentsInOrder)
{
    // Adjacent literals are joined here, so BIOMEVIEWER_SOURCE_DIR has to be defined as a string
    // literal. The fixtures lie in the source tree and are just read; saving goes to the temporary
    // directory.
    const std::string fixtureDir = BIOMEVIEWER_SOURCE_DIR "/tests/support/data/";
    ASSERT_TRUE(m_Ini.ReadFile(fixtureDir + "AllSyntax.ini"));
    ASSERT_TRUE(m_Ini.SaveFile(m_WorldPath));
    const std::string saved = ReadBytes(m_WorldPath);
    EXPECT_EQ(saved, ReadBytes(fixtureDir + "AllSyntax.saved.ini"));

    // The saved format reads back to the same content.
    cIniFile reread;
    ASSERT_TRUE(reread.ReadFile(m_WorldPath));
    EXPECT_EQ(Describe(reread), Describe(m_Ini));
    const std::string savedAgainPath = m_Dir.FilePath("again.ini");
    ASSERT_TRUE(reread.SaveFile(savedAgainPath));
    // Saving changes the layout once, from the input to the saved format. A second pass must give
    // identical bytes, or files would drift with repeated saving.
    EXPECT_EQ(ReadBytes(savedAgainPath), saved);
}

struct IntLookupCase
{
    std::string m_Bytes;
    int m_Value;
};

class IntLookupTest : public IniFileTest, public testing::WithParamInterface<IntLookupCase>
{
};

TEST_P(IntLookupTest, FindsFirstMatchIgnoringCaseAndConvertsLikeAtoi)
{
    ReadQuietly(GetParam().m_Bytes);
    // The snapshot shows that a value that was found is neither rewritten nor added again. It also
    // tells the "abc" row, which converts to 0, from a missing value that gets the default 0.
    const auto before = Describe(m_Ini);
    EXPECT_EQ(m_Ini.GetOrSetInt("Seed", "Seed", 0), GetParam().m_Value);
    EXPECT_EQ(Describe(m_Ini), before);
}

// Conversion stops at the first character that does not fit, so "12abc" gives 12. Numbers out of
// range are clamped to INT_MAX or INT_MIN, where atoi itself promises no result. In the last row
// Seed=9 follows [SEED] but was stored under the first key, [Seed], and is found there.
INSTANTIATE_TEST_SUITE_P(Cases, IntLookupTest,
                         testing::Values(IntLookupCase{"[Seed]\nSeed=5\n", 5},
                                         IntLookupCase{"[seed]\nSEED=5\n", 5},
                                         IntLookupCase{"[Seed]\nSeed= -3\n", -3},
                                         IntLookupCase{"[Seed]\nSeed=12abc\n", 12},
                                         IntLookupCase{"[Seed]\nSeed=abc\n", 0},
                                         IntLookupCase{"[Seed]\nSeed=99999999999\n", INT_MAX},
                                         IntLookupCase{"[Seed]\nSeed=-99999999999\n", INT_MIN},
                                         IntLookupCase{"[Seed]\nSeed=1\nseed=2\n", 1},
                                         IntLookupCase{"[Seed]\n[SEED]\nSeed=9\n", 9}));

TEST_F(IniFileTest, NameWithBlanksDoesNotMatchAndDefaultIsAppended)
{
    ReadQuietly("[Seed]\nSeed = 5\n");
    // The stored name is 'Seed ' with its blank, so the lookup misses it and returns the default.
    // That default is added after the existing value and does not replace it.
    EXPECT_EQ(m_Ini.GetOrSetInt("Seed", "Seed", 0), 0);
    EXPECT_THAT(Describe(m_Ini), ElementsAre("key 'Seed'", "value 'Seed ' ' 5'", "value 'Seed' '0'"));
}

TEST_F(IniFileTest, MissingValuesAreStoredAsTheirDefaultTexts)
{
    ReadQuietly("[Seed]\nOther=1\n");
    EXPECT_EQ(m_Ini.GetOrSetString("Generator", "BiomeGen", "MultiStepMap"), "MultiStepMap");
    EXPECT_EQ(m_Ini.GetOrSetInt("Generator", "Size", -7), -7);
    EXPECT_EQ(m_Ini.GetOrSetFloat("Generator", "Scale", 0.5), 0.5);
    // The default is stored with six decimals as "0.000000", and the result matches that text and
    // not the number passed in. The first call therefore returns the same as later ones.
    EXPECT_EQ(m_Ini.GetOrSetFloat("Generator", "Tiny", 0.0000001), 0.0);
    // The existing key [Seed] matches when case is ignored, so the value joins it and no key named
    // 'seed' is added.
    EXPECT_EQ(m_Ini.GetOrSetInt("seed", "Seed", 0), 0);
    EXPECT_THAT(Describe(m_Ini),
                ElementsAre("key 'Seed'", "value 'Other' '1'", "value 'Seed' '0'", "key 'Generator'",
                            "value 'BiomeGen' 'MultiStepMap'", "value 'Size' '-7'",
                            "value 'Scale' '0.500000'", "value 'Tiny' '0.000000'"));

    // Once stored, the values are found whatever default is offered next.
    EXPECT_EQ(m_Ini.GetOrSetString("GENERATOR", "biomegen", "Constant"), "MultiStepMap");
    EXPECT_EQ(m_Ini.GetOrSetInt("Generator", "Size", 3), -7);
    EXPECT_EQ(m_Ini.GetOrSetFloat("Generator", "Scale", 2.0), 0.5);
    EXPECT_EQ(m_Ini.GetNumKeys(), 2);
}

TEST_F(IniFileTest, NumbersUseFullStopWhateverTheProcessLocale)
{
    const cScopedLocale locale(DECIMAL_COMMA_LOCALE);
    // The locale can be absent, or present without a decimal comma. In both cases the checks below
    // would pass without proving anything, so the test is skipped.
    if (!locale.IsActive() || !cScopedLocale::UsesDecimalComma())
    {
        GTEST_SKIP() << DECIMAL_COMMA_LOCALE
                     << " with a decimal comma is not installed (package locales-all)";
    }
    ReadQuietly("[Generator]\nStored=2.5\n");
    // A conversion that followed the locale would stop at the full stop and return 2.
    EXPECT_EQ(m_Ini.GetOrSetFloat("Generator", "Stored", 0.0), 2.5);
    EXPECT_EQ(m_Ini.GetOrSetFloat("Generator", "Scale", 0.5), 0.5);
    EXPECT_EQ(m_Ini.GetOrSetInt("Generator", "Size", -1234567), -1234567);
    // With the locale applied, the default 0.5 would have been written as '0,500000'.
    EXPECT_THAT(Describe(m_Ini), ElementsAre("key 'Generator'", "value 'Stored' '2.5'",
                                             "value 'Scale' '0.500000'", "value 'Size' '-1234567'"));
}

TEST_F(IniFileTest, IndexLookupsTakeFirstMatchAndRejectInvalidKeyIndices)
{
    // Nothing has been read, so not even the unnamed key exists and index 0 is invalid too.
    EXPECT_EQ(m_Ini.IndexOfKey(""), -1);
    EXPECT_EQ(m_Ini.IndexOfValue(0, "v"), -1);
    ReadQuietly("[K]\nv=1\nV=2\n[k]\nw=1\n");
    EXPECT_EQ(m_Ini.IndexOfKey("k"), 0);
    EXPECT_EQ(m_Ini.IndexOfKey("K "), -1);
    EXPECT_EQ(m_Ini.IndexOfValue(0, "V"), 0);
    // w=1 follows [k] in the file but was added to the first key, after v and V, which gives it
    // index 2.
    EXPECT_EQ(m_Ini.IndexOfValue(0, "w"), 2);
    EXPECT_EQ(m_Ini.IndexOfValue(0, "x"), -1);
    EXPECT_EQ(m_Ini.IndexOfValue(1, "v"), -1);
    // Two keys exist, so 2 is the first index past the end and -1 is what a failed IndexOfKey
    // returns. That result can thus be passed on to IndexOfValue without a check.
    for (const int invalidKey : {-1, 2, INT_MAX, INT_MIN})
    {
        EXPECT_EQ(m_Ini.IndexOfValue(invalidKey, "v"), -1) << invalidKey;
    }
}

} // namespace
