#pragma once

#include "cli/ToolOptions.h"

#include <string>
#include <vector>

/**
 * Parses the arguments that follow the program name; a_DefaultThreads is the --threads value of a
 * render that gives none. Every malformed, out-of-range or unknown argument yields a UsageError.
 */
CommandLine parseCommandLine(const std::vector<std::string>& a_Args, int a_DefaultThreads);
