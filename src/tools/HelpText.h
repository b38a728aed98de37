#pragma once

#include "tools/ToolOptions.h"

#include <optional>
#include <string>

/** The help of the tool (no command) or of one command; a_DefaultThreads is shown as --threads' default. */
std::string helpText(std::optional<ToolCommand> a_Command, int a_DefaultThreads);

/** "biomemap VERSION". */
std::string versionText();

/** The command's name as typed on the command line. */
const char* commandName(ToolCommand a_Command);
