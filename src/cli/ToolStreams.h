#pragma once

#include <ostream>

/** Where the tool writes: results to m_Out, messages, warnings and progress to m_Err. */
struct ToolStreams
{
    std::ostream& m_Out;
    std::ostream& m_Err;
    bool m_ErrIsTerminal; ///< whether a progress line may be shown on m_Err
};

/** The exit status of the tool. */
enum ExitStatus : int
{
    ExitSuccess = 0,
    ExitFailure = 1, ///< a file could not be read or written
    ExitUsage = 2,   ///< the command line was not understood
};
