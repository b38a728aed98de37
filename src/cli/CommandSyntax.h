#pragma once

// How a command declares its syntax: its arguments and options, each written once, as CLI11
// options that keep their values as text, read back through typed handles with the tool's strict
// number parsing and messages; and the help that CLI11 formats from them.

#include "operations/RequestParameter.h"
#include "render/BiomeColours.h"
#include "support/BlockRect.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace CLI
{
class App;
class Option;
} // namespace CLI

/** An argument or option as it was given: its text, or nothing. */
class TextOption
{
public:
    explicit TextOption(const CLI::Option* a_Option) : m_Option(a_Option) {}

    /** The value, or null when it is not given. */
    const std::string* text() const;

    /** The name that messages use, such as "--size" or "WORLD_INI". */
    std::string name() const;

private:
    const CLI::Option* m_Option;
};

/** An option that may be given several times: every text, in the order given. */
class RepeatedTextOption
{
public:
    explicit RepeatedTextOption(const CLI::Option* a_Option) : m_Option(a_Option) {}

    const std::vector<std::string>& texts() const;

    std::string name() const;

private:
    const CLI::Option* m_Option;
};

/** A parser that reads one of a_Names' keys as its value, such as an output format's name. */
template <typename T>
std::function<std::optional<T>(const std::string&)> oneOf(std::map<std::string, T> a_Names)
{
    return [names = std::move(a_Names)](const std::string& a_Text) -> std::optional<T>
    {
        const auto found = names.find(a_Text);
        return (found != names.end()) ? std::optional<T>(found->second) : std::nullopt;
    };
}

/**
 * An option whose text is read as a T. A text that does not parse gives the message
 * "NAME expects EXPECTED, got 'TEXT'".
 */
template <typename T>
class Option : public TextOption
{
public:
    using Parser = std::function<std::optional<T>(const std::string&)>;

    Option(const CLI::Option* a_Option, Parser a_Parser, std::string a_Expected)
        : TextOption(a_Option), m_Parser(std::move(a_Parser)), m_Expected(std::move(a_Expected))
    {
    }

    /** What read() gives when the option is not given, in place of keeping the value it reads into. */
    void setDefault(T a_Value) { m_Default = std::move(a_Value); }

    /** Nothing when the option is not given (a_Value keeps its value, or takes the default if one
     * is set) or when it reads into a_Value; otherwise the message. */
    std::optional<std::string> read(T& a_Value) const
    {
        const std::string* given = text();
        if (given == nullptr)
        {
            if (m_Default)
            {
                a_Value = *m_Default;
            }
            return std::nullopt;
        }
        std::optional<T> value = m_Parser(*given);
        if (!value)
        {
            return name() + " expects " + m_Expected + ", got '" + *given + "'";
        }
        a_Value = std::move(*value);
        return std::nullopt;
    }

private:
    Parser m_Parser;
    std::string m_Expected;
    std::optional<T> m_Default;
};

/** Reads a whole number from a_Min to a_Max (strictly: digits with an optional minus sign). */
Option<int>::Parser intIn(int a_Min, int a_Max);

/** Reads two whole numbers separated by a_Separator, such as "800x600". */
Option<std::pair<int, int>>::Parser intPair(char a_Separator);

/** Reads "X0,Z0:X1,Z1" as a rectangle, its corners in any order. */
Option<BlockRect>::Parser blockRect();

/** The first problem of some options' reads, in their order, or nothing when all were read. */
inline std::optional<std::string> firstProblem(std::initializer_list<std::optional<std::string>> a_Problems)
{
    for (const std::optional<std::string>& problem : a_Problems)
    {
        if (problem)
        {
            return problem;
        }
    }
    return std::nullopt;
}

/** A request's problem as an option read's: nothing when it is empty. */
inline std::optional<std::string> problemIfAny(std::string a_Problem)
{
    return a_Problem.empty() ? std::nullopt : std::optional<std::string>(std::move(a_Problem));
}

/** Reads a required text that cannot be empty, such as an output path, into a_Value; a_Missing when it
 * is not given or empty. */
std::optional<std::string> readRequiredText(const TextOption& a_Option, std::string& a_Value,
                                            const char* a_Missing);

/** Reads the world file's path into a_Path; the message when it is missing or empty. */
std::optional<std::string> readWorldIni(const TextOption& a_WorldIni, std::string& a_Path);

/**
 * The syntax of one command: a CLI11 app whose options keep every value as text (so that an
 * option given twice is reported), whose unknown arguments are kept for the parser to name, and
 * whose help starts with a written synopsis.
 */
class CommandSyntax
{
public:
    /** Where option and command descriptions start; each line of help stays within 80 columns. */
    static constexpr std::size_t CommandHelpColumn = 26;

    CommandSyntax(const std::string& a_Synopsis, const std::string& a_Description,
                  std::size_t a_HelpColumn = CommandHelpColumn);
    ~CommandSyntax();

    CommandSyntax(const CommandSyntax&) = delete;
    CommandSyntax& operator=(const CommandSyntax&) = delete;

    /** The world file, the one positional argument of the commands that read one. */
    TextOption worldIni();

    /** An option kept as text, shown as a_ValueName in the help. */
    TextOption text(const std::string& a_Names, const std::string& a_ValueName, const std::string& a_Help);

    /** An option read as a T by a_Parser. */
    template <typename T>
    Option<T> option(const std::string& a_Names, const std::string& a_ValueName, const std::string& a_Help,
                     typename Option<T>::Parser a_Parser, std::string a_Expected)
    {
        return Option<T>(add(a_Names, a_ValueName, a_Help), std::move(a_Parser), std::move(a_Expected));
    }

    /** An option kept as text that may be given more than once, such as each condition of a search. */
    RepeatedTextOption repeated(const std::string& a_Names, const std::string& a_ValueName,
                                const std::string& a_Help);

    /** Whether a_Option may be given more than once. */
    bool isRepeatable(const CLI::Option* a_Option) const { return m_Repeatable.count(a_Option) != 0; }

    /** --threads: the worker threads, 1 to MaxThreads, described by what they do; a_DefaultThreads
     * when not given. */
    Option<int> threads(const std::string& a_Workers, int a_DefaultThreads);

    /** --shard I/N: share I of N of a job's work, 0 <= I < N; a_Help says what a share is. */
    Option<std::pair<int, int>> shard(const std::string& a_Help);

    /** --palette: classic or natural, described by what it colours. */
    Option<BiomePalette> palette(const std::string& a_What);

    /** The closing paragraph of the help. */
    void footer(const std::string& a_Text);

    CLI::App& app() { return *m_App; }

    /** The help text. */
    std::string help() const;

private:
    const CLI::Option* add(const std::string& a_Names, const std::string& a_ValueName,
                           const std::string& a_Help);

    std::unique_ptr<CLI::App> m_App;
    std::set<const CLI::Option*> m_Repeatable;
};

/** The options of a request's parameter rows, declared in the rows' order. */
template <typename R>
class ParameterOptions
{
public:
    ParameterOptions(CommandSyntax& a_Syntax, const RequestParameters<R>& a_Rows) : m_Rows(a_Rows)
    {
        for (const RequestParameter<R>& row : m_Rows)
        {
            m_Options.push_back(a_Syntax.option<int>(row.m_Option, row.m_ValueName, row.m_Help,
                                                     intIn(row.m_Min, row.m_Max), row.m_Expected));
        }
    }

    /** Fills the field of every option given; the message of the first that cannot be read. */
    std::optional<std::string> read(R& a_Request) const
    {
        for (std::size_t index = 0; index < m_Options.size(); ++index)
        {
            int value = 0;
            if (auto problem = m_Options[index].read(value))
            {
                return problem;
            }
            if (m_Options[index].text() != nullptr)
            {
                m_Rows[index].m_Fill(a_Request, value);
            }
        }
        return std::nullopt;
    }

private:
    const RequestParameters<R>& m_Rows;
    std::vector<Option<int>> m_Options;
};
