#include "cli/CommandLineParser.h"

#include "cli/CommandTable.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <set>

namespace
{

/** Where command descriptions start in the tool's help. */
constexpr std::size_t ToolHelpColumn = 13;

using ArgIterator = std::vector<std::string>::const_iterator;

std::string quoted(const std::string& a_Text)
{
    return "'" + a_Text + "'";
}

bool isHelpFlag(const std::string& a_Arg)
{
    return (a_Arg == "-h") || (a_Arg == "--help");
}

bool looksLikeOption(const std::string& a_Arg)
{
    return (a_Arg.size() > 1) && (a_Arg[0] == '-');
}

/** An option as written, without the value of a "--name=value". */
std::string optionAsWritten(const std::string& a_Arg)
{
    const std::size_t equals = a_Arg.find('=');
    return ((a_Arg.compare(0, 2, "--") == 0) && (equals > 2)) ? a_Arg.substr(0, equals) : a_Arg;
}

/** Whether a --help or -h comes before the end of the options; help wins over every other argument. */
bool asksForHelp(ArgIterator a_Begin, ArgIterator a_End)
{
    const auto optionsEnd = std::find(a_Begin, a_End, std::string("--"));
    return std::any_of(a_Begin, optionsEnd, isHelpFlag);
}

/**
 * Lets CLI11 sort the arguments of a command and rejects what it cannot place: an option that
 * lacks its value, an unknown option, an argument too many, an option given twice. Returns nothing
 * when the arguments are sorted, otherwise the error (or a help request CLI11 found in a cluster
 * of short options such as -ho).
 */
std::optional<CommandLine> sortArguments(CommandSyntax& a_Syntax, const std::string& a_Command,
                                         ArgIterator a_Begin, ArgIterator a_End)
{
    CLI::App& app = a_Syntax.app();
    std::vector<std::string> reversed(std::make_reverse_iterator(a_End), std::make_reverse_iterator(a_Begin));
    try
    {
        app.parse(reversed);
    }
    catch (const CLI::Success&)
    {
        return HelpRequest{a_Command};
    }
    catch (const CLI::ArgumentMismatch& error)
    {
        // An option takes the next argument as its value whatever it looks like (as in --center -5,3),
        // so only an option at the very end can lack one.
        if (a_Begin == a_End)
        {
            return UsageError{error.what(), a_Command};
        }
        return UsageError{"option " + quoted(optionAsWritten(*std::prev(a_End))) + " needs a value",
                          a_Command};
    }
    catch (const CLI::ParseError& error)
    {
        return UsageError{error.what(), a_Command};
    }
    // CLI11 keeps the "--" that ends the options among the arguments it could not place, in order:
    // what comes after it is an argument, whatever it looks like.
    const std::vector<std::string> unplaced = app.remaining();
    const auto endOfOptions = std::find(unplaced.begin(), unplaced.end(), std::string("--"));
    if (endOfOptions != unplaced.begin())
    {
        // Not empty: the first argument comes before the end of the options, or there is no end.
        const std::string& first = unplaced.front();
        return UsageError{looksLikeOption(first) ? "unknown option " + quoted(optionAsWritten(first))
                                                 : "unexpected argument " + quoted(first),
                          a_Command};
    }
    else if (unplaced.size() > 1)
    {
        return UsageError{"unexpected argument " + quoted(unplaced[1]), a_Command};
    }
    std::set<const CLI::Option*> given;
    for (const CLI::Option* option : app.parse_order())
    {
        if (!given.insert(option).second && !a_Syntax.isRepeatable(option))
        {
            return UsageError{"option " + quoted(option->get_name()) + " is given more than once", a_Command};
        }
    }
    return std::nullopt;
}

/** The tool's own help: its commands and the exit status. */
std::string toolHelp()
{
    CommandSyntax syntax("biomemap COMMAND [OPTIONS]",
                         "Renders, dumps and serves the biome maps that a world.ini configures, without a\n"
                         "display. The seed and the generator come from the file exactly as the viewer's\n"
                         "Generate command reads them; configuration warnings go to standard error.\n",
                         ToolHelpColumn);
    CLI::App& app = syntax.app();
    app.set_help_flag("-h,--help", "show this help; 'biomemap COMMAND --help' shows a command's help");
    app.add_flag("--version", "show the version");
    for (const CommandDescriptor* command : commandTable())
    {
        app.add_subcommand(command->m_Name, command->m_Summary)->group("Commands");
    }
    syntax.footer("Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a\n"
                  "command line that is not understood.");
    return syntax.help();
}

CommandLine parseCommand(const CommandDescriptor& a_Descriptor, ArgIterator a_Begin, ArgIterator a_End,
                         int a_DefaultThreads)
{
    std::unique_ptr<Command> command = a_Descriptor.m_Declare(CommandContext{a_DefaultThreads});
    if (auto error = sortArguments(command->syntax(), a_Descriptor.m_Name, a_Begin, a_End))
    {
        return std::move(*error);
    }
    if (std::optional<std::string> problem = command->read())
    {
        return UsageError{std::move(*problem), a_Descriptor.m_Name};
    }
    return command;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& a_Args, int a_DefaultThreads)
{
    if (a_Args.empty())
    {
        return UsageError{"no command given", std::nullopt};
    }
    const std::string& first = a_Args.front();
    if (isHelpFlag(first))
    {
        return HelpRequest{};
    }
    if (first == "--version")
    {
        return VersionRequest{};
    }
    if (first == "help")
    {
        if (a_Args.size() == 1)
        {
            return HelpRequest{};
        }
        const CommandDescriptor* topic = findCommand(a_Args[1]);
        if ((topic == nullptr) || (a_Args.size() > 2))
        {
            return UsageError{"help expects one of the commands " + commandNameList(), std::nullopt};
        }
        return HelpRequest{topic->m_Name};
    }
    const CommandDescriptor* command = findCommand(first);
    if (command == nullptr)
    {
        if (looksLikeOption(first))
        {
            return UsageError{"unknown option " + quoted(first), std::nullopt};
        }
        const std::string close = closeCommandNames(first);
        return UsageError{"unknown command " + quoted(first) +
                              (close.empty() ? "" : "; did you mean " + close + "?"),
                          std::nullopt};
    }
    const auto begin = std::next(a_Args.begin());
    if (asksForHelp(begin, a_Args.end()))
    {
        return HelpRequest{command->m_Name};
    }
    return parseCommand(*command, begin, a_Args.end(), a_DefaultThreads);
}

std::string helpText(const std::optional<std::string>& a_Command, int a_DefaultThreads)
{
    const CommandDescriptor* command = a_Command ? findCommand(*a_Command) : nullptr;
    return (command != nullptr) ? command->m_Declare(CommandContext{a_DefaultThreads})->syntax().help()
                                : toolHelp();
}

std::string versionText()
{
    return std::string("biomemap ") + BIOMEMAP_VERSION + "\n";
}
