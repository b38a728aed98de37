// The process body of biomemap: exceptions that escape a command and failed writes to standard
// output become a message and a failing exit status.

#include "cli/ToolProcess.h"
#include "cli/ToolStreams.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{

// Small lambdas take the place of a command, and every write to the device behind the descriptor
// fails for lack of space. The whole error text is compared, so a message printed twice fails as
// well as a missing one.
TEST(ExitStatusTest, FailuresAroundTheCommandAreReportedOnce)
{
    const std::string noSpace = "biomemap: cannot write to standard output: No space left on device\n";
    const struct
    {
        std::string m_Name;
        // Lambdas that only throw spell out their int result, since a deduced void would not
        // convert to this type.
        std::function<int(std::ostream& a_Out)> m_Command;
        int m_Status;
        std::string m_Err;
    } cases[] = {
        {"nothing written", [](std::ostream&) { return ExitSuccess; }, ExitSuccess, ""},
        {"usage", [](std::ostream&) { return ExitUsage; }, ExitUsage, ""},
        {"out of memory", [](std::ostream&) -> int { throw std::bad_alloc(); }, ExitFailure,
         "biomemap: out of memory\n"},
        {"exception", [](std::ostream&) -> int { throw std::runtime_error("no luck"); }, ExitFailure,
         "biomemap: internal error: no luck\n"},
        {"anything thrown", [](std::ostream&) -> int { throw 7; }, ExitFailure, "biomemap: internal error\n"},
        {"buffered output",
         [](std::ostream& a_Out)
         {
             // The text can still sit in the buffer when the command returns success, so the
             // failure has to be noticed by a flush after it.
             a_Out << "results\n";
             return ExitSuccess;
         },
         ExitFailure, noSpace},
        {"output flushed by the command",
         [](std::ostream& a_Out)
         {
             // Here the command itself sees the bad stream and returns a failure; the message must
             // still appear, and only once.
             a_Out << "results" << std::endl;
             return a_Out ? ExitSuccess : ExitFailure;
         },
         ExitFailure, noSpace},
        {"more output than the buffer holds",
         [](std::ostream& a_Out)
         {
             // One MiB forces a write while the command is still running, and the success it
             // returns must not hide that failure.
             a_Out << std::string(1 << 20, 'x');
             return ExitSuccess;
         },
         ExitFailure, noSpace},
        {"output of a command that failed otherwise",
         [](std::ostream& a_Out)
         {
             a_Out << "partial results\n";
             // A failing status chosen by the command is kept; the write error only adds its
             // message.
             return ExitUsage;
         },
         ExitUsage, noSpace},
        {"output and an exception",
         [](std::ostream& a_Out) -> int
         {
             // Two separate failures give two messages, the one for the exception first.
             a_Out << "partial results\n";
             throw std::bad_alloc();
         },
         ExitFailure, "biomemap: out of memory\n" + noSpace},
    };
    for (const auto& testCase : cases)
    {
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        std::ostringstream err;
        const int status = runToolProcess(testCase.m_Command, full, err);
        // The descriptor stays with the caller, which closes it after the run.
        close(full);
        EXPECT_EQ(status, testCase.m_Status) << testCase.m_Name;
        EXPECT_EQ(err.str(), testCase.m_Err) << testCase.m_Name;
    }
}

TEST(ExitStatusTest, OutputReachesTheDescriptorInOrder)
{
    const cTempDirectory directory;
    const std::string path = directory.FilePath("out.txt");
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    // Pieces smaller and larger than the buffer, and single characters.
    std::string expected;
    for (int line = 0; line < 2000; ++line)
    {
        // Every hundredth line carries 70000 dots, so 20 long lines bring the text to over 1.4
        // million characters.
        expected += "line " + std::to_string(line) + (line % 100 == 0 ? std::string(70000, '.') : "") + "\n";
    }
    std::ostringstream err;
    const int status = runToolProcess(
        [&](std::ostream& a_Out)
        {
            // The last piece may be shorter, as substr stops at the end of the text.
            for (std::size_t start = 0; start < expected.size(); start += 777)
            {
                a_Out << expected.substr(start, 777);
            }
            // The whole text follows in a single insertion, then one character. Any piece that
            // overtook buffered text would break the order checked below.
            a_Out << expected;
            a_Out.put('!');
            return ExitSuccess;
        },
        file, err);
    close(file);
    EXPECT_EQ(status, ExitSuccess);
    EXPECT_EQ(err.str(), "");
    std::ifstream written(path, std::ios::binary);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(written), {}) == expected + expected + "!");
}

} // namespace
