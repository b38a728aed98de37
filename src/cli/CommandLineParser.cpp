#include "cli/CommandLineParser.h"

#include "cli/CommandSyntax.h"
#include "render/TileGeometry.h"
#include "support/NumberParsing.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace
{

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

/** The text values of a command's arguments, once CLI11 has sorted them into options and positionals. */
class ArgumentValues
{
public:
    explicit ArgumentValues(const CLI::App& a_App) : m_App(a_App) {}

    /** The value of an option or positional argument, or null when it is not given. */
    const std::string* find(const char* a_Name) const
    {
        const std::vector<std::string>& results = m_App.get_option(a_Name)->results();
        return results.empty() ? nullptr : &results.front();
    }

private:
    const CLI::App& m_App;
};

/**
 * Lets CLI11 sort the arguments of a command and rejects what it cannot place: an option that
 * lacks its value, an unknown option, an argument too many, an option given twice. Returns nothing
 * when the arguments are sorted, otherwise the error (or a help request CLI11 found in a cluster
 * of short options such as -ho).
 */
std::optional<CommandLine> sortArguments(CLI::App& a_App, ToolCommand a_Command, ArgIterator a_Begin,
                                         ArgIterator a_End)
{
    std::vector<std::string> reversed(std::make_reverse_iterator(a_End), std::make_reverse_iterator(a_Begin));
    try
    {
        a_App.parse(reversed);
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
    const std::vector<std::string> unplaced = a_App.remaining();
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
    for (const CLI::Option* option : a_App.parse_order())
    {
        if (!given.insert(option).second)
        {
            return UsageError{"option " + quoted(option->get_name()) + " is given more than once", a_Command};
        }
    }
    return std::nullopt;
}

/** Reads the one positional argument, the world.ini path. */
std::optional<UsageError> takeWorldIni(ToolCommand a_Command, const ArgumentValues& a_Values,
                                       std::string& a_Path)
{
    const std::string* path = a_Values.find(OptionName::WorldIni);
    if (path == nullptr)
    {
        return UsageError{"no WORLD_INI file given", a_Command};
    }
    if (path->empty())
    {
        return UsageError{"the WORLD_INI path is empty", a_Command};
    }
    a_Path = *path;
    return std::nullopt;
}

/** Reads --threads, if given, into a_Threads. */
std::optional<UsageError> takeThreads(ToolCommand a_Command, const ArgumentValues& a_Values, int& a_Threads)
{
    const std::string* threads = a_Values.find(OptionName::Threads);
    if (threads == nullptr)
    {
        return std::nullopt;
    }
    const auto value = parseInt(*threads);
    if (!value || (*value < 1) || (*value > MaxThreads))
    {
        return UsageError{"--threads expects a whole number from 1 to " + std::to_string(MaxThreads) +
                              ", got " + quoted(*threads),
                          a_Command};
    }
    a_Threads = *value;
    return std::nullopt;
}

CommandLine parseRender(const ArgumentValues& a_Values, int a_DefaultThreads)
{
    constexpr ToolCommand command = ToolCommand::Render;
    RenderOptions render;
    render.m_Request.m_Threads = a_DefaultThreads;
    if (auto error = takeWorldIni(command, a_Values, render.m_WorldIni))
    {
        return *error;
    }
    const std::string* output = a_Values.find(OptionName::Output);
    if ((output == nullptr) || output->empty())
    {
        return UsageError{"no output file given: add -o OUT.png", command};
    }
    render.m_Output = *output;
    if (const std::string* size = a_Values.find("--size"))
    {
        const auto pair = parseIntPair(*size, 'x');
        if (!pair)
        {
            return UsageError{"--size expects WIDTHxHEIGHT in whole pixels, such as 800x600, got " +
                                  quoted(*size),
                              command};
        }
        std::tie(render.m_Request.m_View.m_Width, render.m_Request.m_View.m_Height) = *pair;
    }
    if (const std::string* centre = a_Values.find("--center"))
    {
        const auto pair = parseIntPair(*centre, ',');
        if (!pair)
        {
            return UsageError{
                "--center expects X,Z in whole blocks within the int range, such as -300,1200, got " +
                    quoted(*centre),
                command};
        }
        std::tie(render.m_Request.m_View.m_CentreX, render.m_Request.m_View.m_CentreZ) = *pair;
    }
    if (const std::string* step = a_Values.find("--blocks-per-pixel"))
    {
        const auto value = parseInt(*step);
        if (!value || (*value < 1))
        {
            return UsageError{"--blocks-per-pixel expects a whole number of at least 1, got " + quoted(*step),
                              command};
        }
        render.m_Request.m_View.m_BlocksPerPixel = *value;
    }
    if (auto error = takeThreads(command, a_Values, render.m_Request.m_Threads))
    {
        return *error;
    }
    if (const std::string problem = render.m_Request.problem(); !problem.empty())
    {
        return UsageError{problem, command};
    }
    return render;
}

CommandLine parseDump(const ArgumentValues& a_Values)
{
    constexpr ToolCommand command = ToolCommand::Dump;
    DumpOptions dump;
    if (auto error = takeWorldIni(command, a_Values, dump.m_WorldIni))
    {
        return *error;
    }
    const std::string* chunks = a_Values.find("--chunks");
    if (chunks == nullptr)
    {
        return UsageError{"no chunk range given: add --chunks X0,Z0:X1,Z1", command};
    }
    const auto corners = parseIntCorners(*chunks);
    if (!corners)
    {
        return UsageError{"--chunks expects X0,Z0:X1,Z1 in whole chunks, such as -2,-2:1,1, got " +
                              quoted(*chunks),
                          command};
    }
    dump.m_Request.m_Chunks = BlockRect{(*corners)[0], (*corners)[1], (*corners)[2], (*corners)[3]};
    if (const std::string problem = dump.m_Request.problem(*chunks); !problem.empty())
    {
        return UsageError{problem, command};
    }
    if (const std::string* format = a_Values.find("--format"))
    {
        static const std::map<std::string, DumpFormat> formats = {
            {"text", DumpFormat::Text}, {"csv", DumpFormat::Csv}, {"json", DumpFormat::Json}};
        const auto found = formats.find(*format);
        if (found == formats.end())
        {
            return UsageError{"--format expects text, csv or json, got " + quoted(*format), command};
        }
        dump.m_Format = found->second;
    }
    if (const std::string* output = a_Values.find(OptionName::Output))
    {
        if (output->empty())
        {
            return UsageError{"the output path is empty", command};
        }
        dump.m_Output = *output;
    }
    return dump;
}

CommandLine parseServe(const ArgumentValues& a_Values, int a_DefaultThreads)
{
    constexpr ToolCommand command = ToolCommand::Serve;
    ServeOptions serve;
    serve.m_Threads = a_DefaultThreads;
    if (auto error = takeWorldIni(command, a_Values, serve.m_WorldIni))
    {
        return *error;
    }
    if (const std::string* port = a_Values.find("--port"))
    {
        const auto value = parseInt(*port);
        if (!value || (*value < 0) || (*value > 65535))
        {
            return UsageError{"--port expects a whole number from 0 to 65535, got " + quoted(*port), command};
        }
        serve.m_Port = *value;
    }
    if (const std::string* address = a_Values.find("--bind"))
    {
        if (address->empty())
        {
            return UsageError{"--bind expects an address to listen on, such as 127.0.0.1 or 0.0.0.0, got ''",
                              command};
        }
        serve.m_BindAddress = *address;
    }
    if (auto error = takeThreads(command, a_Values, serve.m_Threads))
    {
        return *error;
    }
    if (const std::string* cache = a_Values.find("--cache-mb"))
    {
        const auto value = parseInt(*cache);
        if (!value || (*value < 1) || (*value > MaxCacheMegabytes))
        {
            return UsageError{"--cache-mb expects a whole number of megabytes from 1 to " +
                                  std::to_string(MaxCacheMegabytes) + ", got " + quoted(*cache),
                              command};
        }
        serve.m_CacheMegabytes = *value;
    }
    return serve;
}

CommandLine parseTiles(const ArgumentValues& a_Values, int a_DefaultThreads)
{
    constexpr ToolCommand command = ToolCommand::Tiles;
    TilesOptions tiles;
    tiles.m_Threads = a_DefaultThreads;
    if (auto error = takeWorldIni(command, a_Values, tiles.m_WorldIni))
    {
        return *error;
    }
    const std::string* output = a_Values.find(OptionName::Output);
    if ((output == nullptr) || output->empty())
    {
        return UsageError{"no output folder given: add -o DIR", command};
    }
    tiles.m_OutputDir = *output;
    const std::string* area = a_Values.find("--area");
    if (area == nullptr)
    {
        return UsageError{"no area given: add --area X0,Z0:X1,Z1", command};
    }
    const auto corners = parseIntCorners(*area);
    if (!corners)
    {
        return UsageError{"--area expects X0,Z0:X1,Z1 in whole blocks within the int range, such as "
                          "-512,-512:511,511, got " +
                              quoted(*area),
                          command};
    }
    tiles.m_Area = BlockRect{(*corners)[0], (*corners)[1], (*corners)[2], (*corners)[3]};
    if (!tiles.m_Area.isOrdered())
    {
        return UsageError{"--area needs X0 <= X1 and Z0 <= Z1, got " + quoted(*area), command};
    }
    const std::string* zoom = a_Values.find("--zoom");
    if (zoom == nullptr)
    {
        return UsageError{"no zoom levels given: add --zoom MIN:MAX", command};
    }
    const auto zooms = parseIntPair(*zoom, ':');
    if (!zooms || (zooms->first < MinTileZoom) || (zooms->first > zooms->second) ||
        (zooms->second > MaxTileZoom))
    {
        return UsageError{"--zoom expects MIN:MAX, whole numbers with " + std::to_string(MinTileZoom) +
                              " <= MIN <= MAX <= " + std::to_string(MaxTileZoom) + ", such as -4:0, got " +
                              quoted(*zoom),
                          command};
    }
    std::tie(tiles.m_MinZoom, tiles.m_MaxZoom) = *zooms;
    if (const std::string* shard = a_Values.find("--shard"))
    {
        const auto share = parseIntPair(*shard, '/');
        if (!share || (share->first < 0) || (share->first >= share->second))
        {
            return UsageError{"--shard expects I/N, whole numbers with 0 <= I < N, such as 0/4, got " +
                                  quoted(*shard),
                              command};
        }
        std::tie(tiles.m_ShardIndex, tiles.m_ShardCount) = *share;
    }
    if (auto error = takeThreads(command, a_Values, tiles.m_Threads))
    {
        return *error;
    }
    return tiles;
}

CommandLine parseCommand(ToolCommand a_Command, ArgIterator a_Begin, ArgIterator a_End, int a_DefaultThreads)
{
    const std::unique_ptr<CLI::App> app = createCommandApp(a_Command, a_DefaultThreads);
    if (auto error = sortArguments(*app, a_Command, a_Begin, a_End))
    {
        return *error;
    }
    const ArgumentValues values(*app);
    switch (a_Command)
    {
    case ToolCommand::Render:
        return parseRender(values, a_DefaultThreads);
    case ToolCommand::Dump:
        return parseDump(values);
    case ToolCommand::Biomes:
        return BiomesOptions{};
    case ToolCommand::Serve:
        return parseServe(values, a_DefaultThreads);
    case ToolCommand::Tiles:
        return parseTiles(values, a_DefaultThreads);
    }
    return UsageError{"unknown command", std::nullopt};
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
        const auto topic = commandNamed(a_Args[1]);
        if (!topic || (a_Args.size() > 2))
        {
            return UsageError{"help expects one of the commands " + commandNameList(), std::nullopt};
        }
        return HelpRequest{topic};
    }
    const auto command = commandNamed(first);
    if (!command)
    {
        return UsageError{(looksLikeOption(first) ? "unknown option " : "unknown command ") + quoted(first),
                          std::nullopt};
    }
    const auto begin = std::next(a_Args.begin());
    if (asksForHelp(begin, a_Args.end()))
    {
        return HelpRequest{command};
    }
    return parseCommand(*command, begin, a_Args.end(), a_DefaultThreads);
}
