#pragma once

// Parsing of biomemap's command line: the command it names, or help, the version, or why the
// command line cannot be carried out.

#include "cli/Command.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

/** --help for the tool (no command) or for the command of that name. */
struct HelpRequest
{
    std::optional<std::string> m_Command;
};

/** --version */
struct VersionRequest
{
};

/** A command line that cannot be carried out, and the command whose help explains the right form. */
struct UsageError
{
    std::string m_Message;
    std::optional<std::string> m_Command;
};

/** The outcome of parsing one command line: a command ready to run, or something else. */
using CommandLine = std::variant<UsageError, HelpRequest, VersionRequest, std::unique_ptr<Command>>;

/** Parses the arguments that follow the program name; a_DefaultThreads is the default of --threads. */
CommandLine parseCommandLine(const std::vector<std::string>& a_Args, int a_DefaultThreads);

/** The options of the command the line names, if it is ready to run and has options of that type. */
template <typename Options>
const Options* commandOptions(const CommandLine& a_Line)
{
    const auto* command = std::get_if<std::unique_ptr<Command>>(&a_Line);
    return (command != nullptr) ? (*command)->options<Options>() : nullptr;
}

/** The help of the tool (no command) or of the command of that name. */
std::string helpText(const std::optional<std::string>& a_Command, int a_DefaultThreads);

/** "biomemap VERSION" and a line end. */
std::string versionText();
