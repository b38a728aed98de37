/*
 * Registers a command's arguments with CLI11 as plain text, and supplies the parsers that turn
 * those texts into numbers, pairs, rectangles and palettes when the command reads them. Each
 * declaring method returns a handle around a pointer to an option that the CLI11 app owns, so a
 * handle must not be used after its CommandSyntax is gone. The app has to parse the command line
 * before the handles have values to give. A parser returns nothing for bad text, and Option::read
 * builds the message from that.
 */
#include "cli/CommandSyntax.h"

#include "cli/ToolOptions.h"
#include "support/NumberParsing.h"

#include <CLI/CLI.hpp>

namespace
{

/**
 * CLI11's layout with the usage line first, written out as a synopsis because the usage line that
 * CLI11 derives would show the checked-by-hand WORLD_INI and the required options as optional.
 */
class HelpFormatter : public CLI::Formatter
{
public:
    HelpFormatter(std::string a_Synopsis, std::size_t a_Column) : m_Synopsis(std::move(a_Synopsis))
    {
        // The column where descriptions start, measured from the left edge of the help.
        column_width(a_Column);
        label("Positionals", "Arguments");
    }

    // Replaces CLI11's own page: the written synopsis, the description, then the positionals,
    // option groups and subcommands from the base class. The name CLI11 passes is ignored because
    // the synopsis already holds it. An empty footer adds no blank line at the end.
    std::string make_help(const CLI::App* a_App, std::string a_Name, CLI::AppFormatMode a_Mode) const override
    {
        (void)a_Name;
        const std::string footer = a_App->get_footer();
        return "Usage: " + m_Synopsis + "\n\n" + a_App->get_description() + make_positionals(a_App) +
               make_groups(a_App, a_Mode) + make_subcommands(a_App, a_Mode) +
               (footer.empty() ? "" : "\n" + footer + "\n");
    }

private:
    std::string m_Synopsis;
};

/** The name of the world file argument, in the help and in messages. */
constexpr const char* WorldIniName = "WORLD_INI";

} // namespace

// Points into CLI11's own result list, so the pointer lasts as long as the option and its results
// do. An option given twice has two results here, and this returns the first.
const std::string* TextOption::text() const
{
    const std::vector<std::string>& results = m_Option->results();
    return results.empty() ? nullptr : &results.front();
}

std::string TextOption::name() const
{
    return m_Option->get_name();
}

const std::vector<std::string>& RepeatedTextOption::texts() const
{
    return m_Option->results();
}

std::string RepeatedTextOption::name() const
{
    return m_Option->get_name();
}

// Both ends are included: intIn(1, 8) accepts "1" and "8" and gives nothing for "0" or "9". The
// bounds are captured by value, so the parser can outlive this call.
Option<int>::Parser intIn(int a_Min, int a_Max)
{
    return [a_Min, a_Max](const std::string& a_Text) -> std::optional<int>
    {
        const std::optional<int> value = parseInt(a_Text);
        return (value && (*value >= a_Min) && (*value <= a_Max)) ? value : std::nullopt;
    };
}

Option<std::pair<int, int>>::Parser intPair(char a_Separator)
{
    return [a_Separator](const std::string& a_Text) { return parseIntPair(a_Text, a_Separator); };
}

Option<BlockRect>::Parser blockRect()
{
    // The four numbers fill the rectangle in the order parseIntCorners returns them; nothing is
    // reordered here.
    return [](const std::string& a_Text) -> std::optional<BlockRect>
    {
        const auto corners = parseIntCorners(a_Text);
        return corners ? std::optional<BlockRect>(
                             BlockRect{(*corners)[0], (*corners)[1], (*corners)[2], (*corners)[3]})
                       : std::nullopt;
    };
}

// An option that is absent and one given as empty text get the same message, and a_Value is left
// untouched in both cases.
std::optional<std::string> readRequiredText(const TextOption& a_Option, std::string& a_Value,
                                            const char* a_Missing)
{
    const std::string* text = a_Option.text();
    if ((text == nullptr) || text->empty())
    {
        return std::string(a_Missing);
    }
    a_Value = *text;
    return std::nullopt;
}

// Unlike readRequiredText, tells an absent path from an empty one, such as "" on a shell line,
// with a message for each.
std::optional<std::string> readWorldIni(const TextOption& a_WorldIni, std::string& a_Path)
{
    const std::string* path = a_WorldIni.text();
    if (path == nullptr)
    {
        return "no " + a_WorldIni.name() + " file given";
    }
    if (path->empty())
    {
        return "the " + a_WorldIni.name() + " path is empty";
    }
    a_Path = *path;
    return std::nullopt;
}

// The option defaults are set before any option exists because CLI11 copies them into each option
// as it is created; an option added earlier would miss the TakeAll policy.
CommandSyntax::CommandSyntax(const std::string& a_Synopsis, const std::string& a_Description,
                             std::size_t a_HelpColumn)
    : m_App(std::make_unique<CLI::App>(a_Description))
{
    m_App->formatter(std::make_shared<HelpFormatter>(a_Synopsis, a_HelpColumn));
    // Every value is kept, so that an option given twice is reported rather than silently replaced.
    m_App->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Without this CLI11 would throw on an unknown argument itself, before the parser could word
    // its own message.
    m_App->allow_extras();
    m_App->set_help_flag("-h,--help", "show this help");
}

// Defined here because deleting the app needs the complete CLI::App, which the header only
// declares.
CommandSyntax::~CommandSyntax() = default;

// No variable is bound, so the values stay in the option as text. CLI11 takes a name without
// dashes, such as WORLD_INI, as a positional argument.
const CLI::Option* CommandSyntax::add(const std::string& a_Names, const std::string& a_ValueName,
                                      const std::string& a_Help)
{
    return m_App->add_option(a_Names)->type_name(a_ValueName)->description(a_Help);
}

TextOption CommandSyntax::worldIni()
{
    return TextOption(add(WorldIniName, "",
                          "the world file; its seed and generator are read\n"
                          "exactly as the viewer's Generate command reads them"));
}

TextOption CommandSyntax::text(const std::string& a_Names, const std::string& a_ValueName,
                               const std::string& a_Help)
{
    return TextOption(add(a_Names, a_ValueName, a_Help));
}

RepeatedTextOption CommandSyntax::repeated(const std::string& a_Names, const std::string& a_ValueName,
                                           const std::string& a_Help)
{
    const CLI::Option* option = add(a_Names, a_ValueName, a_Help);
    // isRepeatable looks the option up by this same pointer.
    m_Repeatable.insert(option);
    return RepeatedTextOption(option);
}

Option<int> CommandSyntax::threads(const std::string& a_Workers, int a_DefaultThreads)
{
    Option<int> threads =
        option<int>("--threads", "N",
                    a_Workers + ", 1 to " + std::to_string(MaxThreads) +
                        " (default: all hardware\n"
                        "threads, " +
                        std::to_string(a_DefaultThreads) + " here)",
                    intIn(1, MaxThreads), "a whole number from 1 to " + std::to_string(MaxThreads));
    // The default does not go through intIn, so the caller has to pass a count that is already in
    // range.
    threads.setDefault(a_DefaultThreads);
    return threads;
}

Option<std::pair<int, int>> CommandSyntax::shard(const std::string& a_Help)
{
    return option<std::pair<int, int>>(
        "--shard", "I/N", a_Help,
        [](const std::string& a_Text) -> std::optional<std::pair<int, int>>
        {
            const auto share = parseIntPair(a_Text, '/');
            // "0/4" and "3/4" pass, "4/4" does not. "0/0" fails as well, since 0 < 0 is false, so
            // N is at least 1 without a check of its own.
            return (share && (share->first >= 0) && (share->first < share->second)) ? share : std::nullopt;
        },
        "I/N, whole numbers with 0 <= I < N, such as 0/4");
}

Option<BiomePalette> CommandSyntax::palette(const std::string& a_What)
{
    return option<BiomePalette>(
        "--palette", "NAME",
        a_What + ":\n"
                 "classic (the default: the viewer's) or natural\n"
                 "(the classic with red and blue swapped, for blue\n"
                 "water and a sand-coloured desert)",
        [](const std::string& a_Name) { return biomePaletteNamed(a_Name); }, biomePaletteNameList());
}

void CommandSyntax::footer(const std::string& a_Text)
{
    m_App->footer(a_Text);
}

std::string CommandSyntax::help() const
{
    return m_App->help();
}
