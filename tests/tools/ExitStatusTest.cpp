// The process body of biomemap: exceptions that escape a command and failed writes to standard
// output become a message and a failing exit status.

#include "tools/ToolProcess.h"
#include "tools/ToolStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

namespace
{

TEST(ExitStatusTest, FailuresAroundTheCommandAreReportedOnce)
{
    const struct
    {
        std::string m_Name;
        std::function<int(std::ostream& a_Out, std::FILE* a_OutFile)> m_Command;
        // When output fails, only a success turns into ExitFailure; a command that already failed
        // keeps its own status, as ExitUsage does in the last row.
        int m_Status;
        // The whole error text, compared exactly, so a second message for the same failure would
        // fail the test.
        std::string m_Err;
    } cases[] = {
        {"success", [](std::ostream&, std::FILE*) { return ExitSuccess; }, ExitSuccess, ""},
        {"usage", [](std::ostream&, std::FILE*) { return ExitUsage; }, ExitUsage, ""},
        {"out of memory", [](std::ostream&, std::FILE*) -> int { throw std::bad_alloc(); }, ExitFailure,
         "biomemap: out of memory\n"},
        {"exception", [](std::ostream&, std::FILE*) -> int { throw std::runtime_error("no luck"); },
         ExitFailure, "biomemap: internal error: no luck\n"},
        {"anything thrown", [](std::ostream&, std::FILE*) -> int { throw 7; }, ExitFailure,
         "biomemap: internal error\n"},
        {"buffered output that cannot be written",
         [](std::ostream&, std::FILE* a_OutFile)
         {
             // The text only fills the stdio buffer, so the command still reports success. The
             // write fails when the buffer is flushed, which has to happen and be checked before
             // the final status is settled.
             std::fputs("results\n", a_OutFile);
             return ExitSuccess;
         },
         ExitFailure, "biomemap: cannot write to standard output: No space left on device\n"},
        {"output that failed before",
         [](std::ostream& a_Out, std::FILE*)
         {
             // Marks the stream as failed without any system error, so the expected message gives
             // no reason after it.
             a_Out.setstate(std::ios::badbit);
             return ExitSuccess;
         },
         ExitFailure, "biomemap: cannot write to standard output\n"},
        {"output that failed in a failed command",
         [](std::ostream& a_Out, std::FILE*)
         {
             a_Out.setstate(std::ios::badbit);
             return ExitUsage;
         },
         ExitUsage, "biomemap: cannot write to standard output\n"},
    };
    for (const auto& testCase : cases)
    {
        // /dev/full opens normally, but writes to it fail for lack of space. A fresh file per row
        // keeps the error state and buffered text of one row out of the next; fclose runs when the
        // row ends.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> full(std::fopen("/dev/full", "w"),
                                                                   &std::fclose);
        ASSERT_NE(full, nullptr);
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            runToolProcess([&]() { return testCase.m_Command(out, full.get()); }, out, full.get(), err);
        EXPECT_EQ(status, testCase.m_Status) << testCase.m_Name;
        EXPECT_EQ(err.str(), testCase.m_Err) << testCase.m_Name;
    }
}

} // namespace
