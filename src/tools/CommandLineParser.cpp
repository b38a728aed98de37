/*
 * Turns the argument list into one CommandLine value: the options of a command, a help or version
 * request, or a UsageError with a message and, where known, the command it concerns.
 * parseCommandLine() picks the command from the first argument and hands the rest to that
 * command's parser. The render and dump parsers first sort the arguments by form, then take the
 * positional path, then convert the option values one at a time. The first problem found ends the
 * parse, so the order of the checks decides which message the user sees.
 */
#include "tools/CommandLineParser.h"

#include "tools/NumberParsing.h"

#include <algorithm>
#include <map>
#include <optional>

namespace
{

using ArgIterator = std::vector<std::string>::const_iterator;

/** One option that takes a value: its long name and an optional one-letter alias. */
struct ValueOption
{
    // Written with its dashes, as in "--output", because it is compared with the argument as
    // typed.
    const char* m_Name;
    // Includes its dash, as in "-o"; null when the option has no short form.
    const char* m_Alias;
};

/** A command's arguments sorted into option values (by long name) and positional arguments. */
struct SortedArguments
{
    std::map<std::string, std::string> m_Values;
    std::vector<std::string> m_Positionals;
};

std::string quoted(const std::string& a_Text)
{
    return "'" + a_Text + "'";
}

bool isHelpFlag(const std::string& a_Arg)
{
    return (a_Arg == "-h") || (a_Arg == "--help");
}

/** Whether a --help or -h comes before the end of the options; help wins over every other argument. */
bool asksForHelp(ArgIterator a_Begin, ArgIterator a_End)
{
    // Works on the raw arguments, before they are sorted, so "render --help" succeeds although it
    // names neither a WORLD_INI nor an output file. After a "--" the same word is an ordinary
    // argument and is not seen here.
    const auto optionsEnd = std::find(a_Begin, a_End, std::string("--"));
    return std::any_of(a_Begin, optionsEnd, isHelpFlag);
}

/** Sorts "--name value", "--name=value", "-o value" and positionals apart; "--" ends the options. */
std::optional<UsageError> sortArguments(ToolCommand a_Command, ArgIterator a_Begin, ArgIterator a_End,
                                        const std::vector<ValueOption>& a_Options, SortedArguments& a_Sorted)
{
    bool optionsEnded = false;
    for (auto it = a_Begin; it != a_End; ++it)
    {
        const std::string& arg = *it;
        // A lone "-" and an empty argument are too short to be options and count as positionals.
        const bool looksLikeOption = (arg.size() > 1) && (arg[0] == '-');
        // Tested before the "--" check below, so only the first "--" is dropped; a second one is
        // kept as a positional.
        if (optionsEnded || !looksLikeOption)
        {
            a_Sorted.m_Positionals.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const bool isLong = (arg.compare(0, 2, "--") == 0);
        // Only long options are cut at the equals sign: "--size=800x600" is looked up as "--size",
        // while "-o=a.png" is looked up whole and is therefore unknown.
        const std::string written = (isLong && (equals != std::string::npos)) ? arg.substr(0, equals) : arg;
        const auto option =
            std::find_if(a_Options.begin(), a_Options.end(),
                         [&](const ValueOption& a_Option) {
                             // The null test must come first, since comparing a std::string with a
                             // null pointer is undefined.
                             return (written == a_Option.m_Name) ||
                                    ((a_Option.m_Alias != nullptr) && (written == a_Option.m_Alias));
                         });
        if (option == a_Options.end())
        {
            return UsageError{"unknown option " + quoted(written), a_Command};
        }
        std::string value;
        if (isLong && (equals != std::string::npos))
        {
            // Splits at the first equals sign only, so a value may contain more of them;
            // "--output=" yields an empty value, which the command's parser has to judge.
            value = arg.substr(equals + 1);
        }
        else if (std::next(it) != a_End)
        {
            // The next argument is the value even if it starts with a dash, as in --center -5,3.
            value = *++it;
        }
        else
        {
            return UsageError{"option " + quoted(written) + " needs a value", a_Command};
        }
        // emplace() leaves an existing entry alone and reports it. The key is the long name, so
        // "-o a.png --output b.png" is caught as a repeat of '--output'.
        if (!a_Sorted.m_Values.emplace(option->m_Name, value).second)
        {
            return UsageError{"option " + quoted(option->m_Name) + " is given more than once", a_Command};
        }
    }
    return std::nullopt;
}

/** Reads the one positional argument, the world.ini path. */
std::optional<UsageError> takeWorldIni(ToolCommand a_Command, const SortedArguments& a_Sorted,
                                       std::string& a_Path)
{
    if (a_Sorted.m_Positionals.empty())
    {
        return UsageError{"no WORLD_INI file given", a_Command};
    }
    // Names the second positional, the first one too many: for "a.ini b.ini c.ini" the message
    // quotes b.ini.
    if (a_Sorted.m_Positionals.size() > 1)
    {
        return UsageError{"unexpected argument " + quoted(a_Sorted.m_Positionals[1]), a_Command};
    }
    a_Path = a_Sorted.m_Positionals.front();
    // An argument of "" reaches this point as a positional, so a path can be present and still
    // empty.
    if (a_Path.empty())
    {
        return UsageError{"the WORLD_INI path is empty", a_Command};
    }
    return std::nullopt;
}

/** The value of an option, if given. */
const std::string* findValue(const SortedArguments& a_Sorted, const char* a_Name)
{
    // The pointer refers into the map and lasts only as long as a_Sorted. Null means the option
    // was not given, which differs from an option given with an empty value.
    const auto found = a_Sorted.m_Values.find(a_Name);
    return (found == a_Sorted.m_Values.end()) ? nullptr : &found->second;
}

CommandLine parseRender(ArgIterator a_Begin, ArgIterator a_End, int a_DefaultThreads)
{
    constexpr ToolCommand command = ToolCommand::Render;
    // This list decides which options are accepted. A name must match its findValue() call below
    // exactly, or the option would be accepted and then have no effect.
    const std::vector<ValueOption> options = {{"--output", "-o"},
                                              {"--size", nullptr},
                                              {"--center", nullptr},
                                              {"--blocks-per-pixel", nullptr},
                                              {"--threads", nullptr}};
    SortedArguments sorted;
    if (auto error = sortArguments(command, a_Begin, a_End, options, sorted))
    {
        return *error;
    }
    RenderOptions render;
    // Stands unless --threads replaces it below.
    render.m_Threads = a_DefaultThreads;
    if (auto error = takeWorldIni(command, sorted, render.m_WorldIni))
    {
        return *error;
    }
    const std::string* output = findValue(sorted, "--output");
    // The output file is required here, so a missing option and an empty value get the same
    // answer.
    if ((output == nullptr) || output->empty())
    {
        return UsageError{"no output file given: add -o OUT.png", command};
    }
    render.m_Output = *output;
    if (const std::string* size = findValue(sorted, "--size"))
    {
        const auto pair = parseIntPair(*size, 'x');
        if (!pair)
        {
            return UsageError{"--size expects WIDTHxHEIGHT in whole pixels, such as 800x600, got " +
                                  quoted(*size),
                              command};
        }
        // The order of the pair follows the text: 800x600 sets the width to 800 and the height to
        // 600.
        std::tie(render.m_View.m_Width, render.m_View.m_Height) = *pair;
    }
    if (const std::string* centre = findValue(sorted, "--center"))
    {
        const auto pair = parseIntPair(*centre, ',');
        if (!pair)
        {
            return UsageError{
                "--center expects X,Z in whole blocks within the int range, such as -300,1200, got " +
                    quoted(*centre),
                command};
        }
        std::tie(render.m_View.m_CentreX, render.m_View.m_CentreZ) = *pair;
    }
    if (const std::string* step = findValue(sorted, "--blocks-per-pixel"))
    {
        const auto value = parseInt(*step);
        // The empty result is ruled out before the value is read; the same order is used for
        // --threads.
        if (!value || (*value < 1))
        {
            return UsageError{"--blocks-per-pixel expects a whole number of at least 1, got " + quoted(*step),
                              command};
        }
        render.m_View.m_BlocksPerPixel = *value;
    }
    if (const std::string* threads = findValue(sorted, "--threads"))
    {
        const auto value = parseInt(*threads);
        if (!value || (*value < 1) || (*value > MaxThreads))
        {
            return UsageError{"--threads expects a whole number from 1 to " + std::to_string(MaxThreads) +
                                  ", got " + quoted(*threads),
                              command};
        }
        render.m_Threads = *value;
    }
    // Asked last, when size, centre and scale are final, because it judges the view as a whole; an
    // empty text means there is no objection.
    if (const std::string problem = render.m_View.problem(); !problem.empty())
    {
        return UsageError{problem, command};
    }
    return render;
}

std::optional<UsageError> checkChunkRange(const ChunkRange& a_Range, const std::string& a_Text)
{
    constexpr ToolCommand command = ToolCommand::Dump;
    // Equal corners pass, so 3,3:3,3 is a valid range of a single chunk.
    if ((a_Range.m_LastX < a_Range.m_FirstX) || (a_Range.m_LastZ < a_Range.m_FirstZ))
    {
        return UsageError{"--chunks needs X0 <= X1 and Z0 <= Z1, got " + quoted(a_Text), command};
    }
    for (const int coordinate : {a_Range.m_FirstX, a_Range.m_FirstZ, a_Range.m_LastX, a_Range.m_LastZ})
    {
        if ((coordinate < MinDumpChunk) || (coordinate > MaxDumpChunk))
        {
            return UsageError{"--chunks coordinates must lie in " + std::to_string(MinDumpChunk) + ".." +
                                  std::to_string(MaxDumpChunk) + ", so that block coordinates fit, got " +
                                  quoted(a_Text),
                              command};
        }
    }
    // Counted only after the order and bounds checks, so chunkCount() is asked only about an
    // ordered range with bounded corners.
    if (a_Range.chunkCount() > MaxDumpChunks)
    {
        return UsageError{"--chunks " + quoted(a_Text) + " covers " + std::to_string(a_Range.chunkCount()) +
                              " chunks; one dump covers at most " + std::to_string(MaxDumpChunks),
                          command};
    }
    return std::nullopt;
}

CommandLine parseDump(ArgIterator a_Begin, ArgIterator a_End)
{
    constexpr ToolCommand command = ToolCommand::Dump;
    const std::vector<ValueOption> options = {
        {"--chunks", nullptr}, {"--format", nullptr}, {"--output", "-o"}};
    SortedArguments sorted;
    if (auto error = sortArguments(command, a_Begin, a_End, options, sorted))
    {
        return *error;
    }
    DumpOptions dump;
    if (auto error = takeWorldIni(command, sorted, dump.m_WorldIni))
    {
        return *error;
    }
    const std::string* chunks = findValue(sorted, "--chunks");
    if (chunks == nullptr)
    {
        return UsageError{"no chunk range given: add --chunks X0,Z0:X1,Z1", command};
    }
    const std::size_t colon = chunks->find(':');
    // Without a colon substr() takes the whole text, so "1,2" still parses as a first corner; the
    // missing second corner makes it an error below.
    const auto first = parseIntPair(std::string_view(*chunks).substr(0, colon), ',');
    // The npos test is needed: npos + 1 wraps to 0, so the second half would be the whole text
    // again and "1,2" would pass as the range 1,2:1,2.
    const auto last = (colon == std::string::npos)
                          ? std::nullopt
                          : parseIntPair(std::string_view(*chunks).substr(colon + 1), ',');
    if (!first || !last)
    {
        return UsageError{"--chunks expects X0,Z0:X1,Z1 in whole chunks, such as -2,-2:1,1, got " +
                              quoted(*chunks),
                          command};
    }
    // For -2,-2:1,1 the first corner is X -2, Z -2 and the last is X 1, Z 1; both belong to the
    // range, giving 4 by 4 chunks.
    dump.m_Chunks = ChunkRange{first->first, first->second, last->first, last->second};
    if (auto error = checkChunkRange(dump.m_Chunks, *chunks))
    {
        return *error;
    }
    if (const std::string* format = findValue(sorted, "--format"))
    {
        static const std::map<std::string, DumpFormat> formats = {
            {"text", DumpFormat::Text}, {"csv", DumpFormat::Csv}, {"json", DumpFormat::Json}};
        // The match is exact, including case, so "CSV" is refused.
        const auto found = formats.find(*format);
        if (found == formats.end())
        {
            return UsageError{"--format expects text, csv or json, got " + quoted(*format), command};
        }
        dump.m_Format = found->second;
    }
    if (const std::string* output = findValue(sorted, "--output"))
    {
        // Leaving the option out keeps the default of m_Output, whereas an explicit empty value,
        // as in "--output=", is an error.
        if (output->empty())
        {
            return UsageError{"the output path is empty", command};
        }
        dump.m_Output = *output;
    }
    return dump;
}

CommandLine parseBiomes(ArgIterator a_Begin, ArgIterator a_End)
{
    SortedArguments sorted;
    // With an empty option list, an argument that looks like an option is reported as unknown,
    // except the "--" that ends the options.
    if (auto error = sortArguments(ToolCommand::Biomes, a_Begin, a_End, {}, sorted))
    {
        return *error;
    }
    if (!sorted.m_Positionals.empty())
    {
        return UsageError{"unexpected argument " + quoted(sorted.m_Positionals.front()), ToolCommand::Biomes};
    }
    return BiomesOptions{};
}

std::optional<ToolCommand> commandNamed(const std::string& a_Name)
{
    static const std::map<std::string, ToolCommand> commands = {
        {"render", ToolCommand::Render}, {"dump", ToolCommand::Dump}, {"biomes", ToolCommand::Biomes}};
    const auto found = commands.find(a_Name);
    // The explicit std::optional gives both branches a common type, which std::nullopt and a plain
    // ToolCommand lack.
    return (found == commands.end()) ? std::nullopt : std::optional<ToolCommand>(found->second);
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& a_Args, int a_DefaultThreads)
{
    if (a_Args.empty())
    {
        return UsageError{"no command given", std::nullopt};
    }
    const std::string& first = a_Args.front();
    // Only the first argument counts here and for --version; whatever follows is ignored.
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
        // Must precede the read of a_Args[1], which needs a second argument. "help" alone asks for
        // the general text, "help dump" for that command's.
        if (a_Args.size() == 1)
        {
            return HelpRequest{};
        }
        const auto topic = commandNamed(a_Args[1]);
        if (!topic || (a_Args.size() > 2))
        {
            return UsageError{"help expects one of the commands render, dump or biomes", std::nullopt};
        }
        return HelpRequest{topic};
    }
    const auto command = commandNamed(first);
    if (!command)
    {
        // Only the wording depends on this: "-x" is called an unknown option, while "x" and a lone
        // "-" are called unknown commands.
        const bool isOption = (first.size() > 1) && (first[0] == '-');
        return UsageError{(isOption ? "unknown option '" : "unknown command '") + first + "'", std::nullopt};
    }
    const auto begin = std::next(a_Args.begin());
    // Looked for before the command's own parser runs, so errors elsewhere in the line cannot hide
    // the help.
    if (asksForHelp(begin, a_Args.end()))
    {
        return HelpRequest{command};
    }
    switch (*command)
    {
    case ToolCommand::Render:
        return parseRender(begin, a_Args.end(), a_DefaultThreads);
    case ToolCommand::Dump:
        return parseDump(begin, a_Args.end());
    case ToolCommand::Biomes:
        return parseBiomes(begin, a_Args.end());
    case ToolCommand::Serve:
    case ToolCommand::Tiles:
        break;
    }
    return UsageError{"unknown command '" + first + "'", std::nullopt};
}
