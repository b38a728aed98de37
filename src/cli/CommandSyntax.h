#pragma once

// The syntax of biomemap's command line, declared as CLI11 apps: each command's arguments and
// options, and the help text that CLI11 formats from them. The parser reads the apps' raw results
// and checks them; nothing else in the tool sees CLI11.

#include "cli/ToolOptions.h"

#include <memory>
#include <optional>
#include <string>

namespace CLI
{
class App;
}

/** Names of the options that more than one command declares. */
namespace OptionName
{
constexpr const char* WorldIni = "WORLD_INI";
constexpr const char* Output = "--output";
constexpr const char* Threads = "--threads";
} // namespace OptionName

/** The command's name as typed on the command line. */
const char* commandName(ToolCommand a_Command);

/** The command of that name, if there is one. */
std::optional<ToolCommand> commandNamed(const std::string& a_Name);

/** "render, dump, ... or tiles": every command's name, for messages. */
std::string commandNameList();

/**
 * A new app that parses the arguments after a_Command's name and formats its help. Every option
 * keeps all the values it is given as text (none is converted), and unknown arguments are kept as
 * the app's remaining arguments rather than rejected, so the parser can name them in its own words.
 * a_DefaultThreads is shown as the default of --threads.
 */
std::unique_ptr<CLI::App> createCommandApp(ToolCommand a_Command, int a_DefaultThreads);

/** The help of the tool (no command) or of one command. */
std::string helpText(std::optional<ToolCommand> a_Command, int a_DefaultThreads);

/** "biomemap VERSION" and a line end. */
std::string versionText();
