#pragma once

// Reporting shared by the commands.

#include "cli/ToolStreams.h"

#include <string>

/** Writes "biomemap COMMAND: message" to the error stream and returns a_Status. */
inline int reportFailure(const ToolStreams& a_Streams, const char* a_Command, const std::string& a_Message,
                         int a_Status = ExitFailure)
{
    a_Streams.m_Err << "biomemap " << a_Command << ": " << a_Message << '\n';
    return a_Status;
}

/** The message for an output path that names the world file itself, which is never replaced. */
inline std::string replacesWorldFileMessage(const std::string& a_Output)
{
    return "the output '" + a_Output + "' is the world file itself; choose another name";
}
