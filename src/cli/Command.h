#pragma once

// One command of the tool: its syntax, how it reads its arguments and how it runs. Each command
// lives in one file, which defines its descriptor; CommandTable.cpp lists the descriptors.

#include "cli/CommandSyntax.h"
#include "cli/ToolStreams.h"

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

/** A command whose syntax is declared; it reads the arguments once CLI11 has sorted them. */
class Command
{
public:
    virtual ~Command() = default;

    /** The syntax declared for the command, with its help. */
    virtual CommandSyntax& syntax() = 0;

    /** Reads the sorted arguments into the command's options; the message when they are wrong. */
    virtual std::optional<std::string> read() = 0;

    /** Runs the command with the options read; returns the exit status. */
    virtual int run(const ToolStreams& a_Streams) const = 0;

    /** The options that read() filled in, if they are of type Options (for tests and tools). */
    template <typename Options>
    const Options* options() const
    {
        return (optionsType() == typeid(Options)) ? static_cast<const Options*>(optionsData()) : nullptr;
    }

protected:
    virtual const std::type_info& optionsType() const = 0;
    virtual const void* optionsData() const = 0;
};

/** A command named a_Name with options of type Options, in m_Options, and a syntax in m_Syntax. */
template <typename Options>
class CommandWith : public Command
{
public:
    CommandSyntax& syntax() override { return m_Syntax; }

protected:
    CommandWith(const char* a_Name, const std::string& a_Synopsis, const std::string& a_Description)
        : m_Syntax(a_Synopsis, a_Description), m_Name(a_Name)
    {
    }

    /** The command's name, as its messages start "biomemap NAME: ". */
    const char* name() const { return m_Name; }

    /** Reports a_Message as the command's failure and returns a_Status. */
    int fail(const ToolStreams& a_Streams, const std::string& a_Message, int a_Status = ExitFailure) const
    {
        return reportFailure(a_Streams, m_Name, a_Message, a_Status);
    }

    const std::type_info& optionsType() const override { return typeid(Options); }
    const void* optionsData() const override { return &m_Options; }

    CommandSyntax m_Syntax;
    Options m_Options;

private:
    const char* m_Name;
};

/** What a command is given when it is declared. */
struct CommandContext
{
    /** The number of worker threads when --threads is not given. */
    int m_DefaultThreads = 1;
};

/** A command as the tool lists it: its name, a summary for the tool's help, and how to declare it. */
struct CommandDescriptor
{
    const char* m_Name;
    const char* m_Summary;
    std::unique_ptr<Command> (*m_Declare)(const CommandContext& a_Context);
};

/** Declares a command of type C, whose constructor takes the context. */
template <typename C>
std::unique_ptr<Command> declareCommand(const CommandContext& a_Context)
{
    return std::make_unique<C>(a_Context);
}
