#pragma once

// Reporting shared by the commands.

#include "cli/ToolStreams.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <optional>
#include <string>

/**
 * Opens a command's world file: the reader's messages and the first generator's configuration
 * warnings go to the error stream as they come (the other generators' would only repeat them).
 * Nothing, once the failure is reported, when the file cannot be read.
 */
inline std::optional<World> openCommandWorld(const std::string& a_Path, const ToolStreams& a_Streams,
                                             const char* a_Command)
{
    WarningPrinter printer(a_Streams.m_Err);
    std::string error;
    std::optional<World> world = World::open(a_Path, error, &a_Streams.m_Err, printer);
    if (!world)
    {
        reportFailure(a_Streams, a_Command, error);
    }
    return world;
}

/** The message for an output path that names the world file itself, which is never replaced. */
inline std::string replacesWorldFileMessage(const std::string& a_Output)
{
    return "the output '" + a_Output + "' is the world file itself; choose another name";
}
