#pragma once

#include <iostream>
#include <ostream>
#include <string>

/** Where the tool writes: results to m_Out, messages, warnings and progress to m_Err. */
struct ToolStreams
{
    std::ostream& m_Out;
    std::ostream& m_Err;
    bool m_ErrIsTerminal;           ///< whether a progress line may be shown on m_Err
    std::istream* m_In = &std::cin; ///< what "-" reads as an input file
};

/** The exit status of the tool. */
enum ExitStatus : int
{
    ExitSuccess = 0,
    ExitFailure = 1, ///< a file could not be read or written
    ExitUsage = 2,   ///< the command line was not understood
};

/** Writes "biomemap COMMAND: message" to the error stream and returns a_Status. */
inline int reportFailure(const ToolStreams& a_Streams, const char* a_Command, const std::string& a_Message,
                         int a_Status = ExitFailure)
{
    a_Streams.m_Err << "biomemap " << a_Command << ": " << a_Message << '\n';
    return a_Status;
}
