/*
 * Wraps a command so that escaped exceptions and lost output both end as a message and an exit
 * status. The output check runs after the command in every case, even when an exception was
 * caught.
 */
#include "tools/ToolProcess.h"

#include "tools/ToolStreams.h"

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace
{

/** Flushes both streams and says whether everything written to them got through; a_Reason tells
why not when the final flush is what failed (an earlier failure left no reason behind). */
bool isOutputWritten(std::ostream& a_Out, std::FILE* a_OutFile, std::string& a_Reason)
{
    const bool wasStreamGood = a_Out.good();
    const bool wasFileGood = std::ferror(a_OutFile) == 0;
    // Cleared so that a value left by some earlier call is not reported as the reason for this
    // flush failing.
    errno = 0;
    // The C++ stream goes first because its flush may hand bytes to the C stream, which fflush
    // then passes on. If the first flush fails the second is skipped, which leaves errno as it
    // was.
    const bool isFlushed = static_cast<bool>(a_Out.flush()) && (std::fflush(a_OutFile) == 0);
    if (!isFlushed && wasStreamGood && wasFileGood && (errno != 0))
    {
        a_Reason = std::error_code(errno, std::generic_category()).message();
    }
    return isFlushed && wasStreamGood && (std::ferror(a_OutFile) == 0);
}

} // namespace

int runToolProcess(const std::function<int()>& a_Command, std::ostream& a_Out, std::FILE* a_OutFile,
                   std::ostream& a_Err)
{
    // Stays in force when a_Command throws, since the assignment below is then never reached.
    int status = ExitFailure;
    try
    {
        status = a_Command();
    }
    catch (const std::bad_alloc&)
    {
        a_Err << "biomemap: out of memory\n";
    }
    catch (const std::exception& a_Exception)
    {
        a_Err << "biomemap: internal error: " << a_Exception.what() << '\n';
    }
    catch (...)
    {
        a_Err << "biomemap: internal error\n";
    }
    std::string reason;
    if (!isOutputWritten(a_Out, a_OutFile, reason))
    {
        a_Err << "biomemap: cannot write to standard output" << (reason.empty() ? "" : ": " + reason) << '\n';
        // Only success is turned into failure; a command that already returned another status,
        // such as ExitUsage, keeps it.
        if (status == ExitSuccess)
        {
            status = ExitFailure;
        }
    }
    a_Err << std::flush;
    return status;
}
