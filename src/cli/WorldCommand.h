#pragma once

// The commands that read a world file, the first argument of each.

#include "cli/Command.h"
#include "cli/CommandSupport.h"

#include <optional>
#include <string>

/** A command whose options, of type Options, start with the world file's path (m_WorldIni). */
template <typename Options>
class WorldCommand : public CommandWith<Options>
{
public:
    /** Reads the world file's path, then the command's other arguments. */
    std::optional<std::string> read() final
    {
        if (auto problem = readWorldIni(m_WorldIni, this->m_Options.m_WorldIni))
        {
            return problem;
        }
        return readOptions();
    }

protected:
    /** Declares the world file first, so that the help lists it before the command's options. */
    WorldCommand(const char* a_Name, const std::string& a_Synopsis, const std::string& a_Description)
        : CommandWith<Options>(a_Name, a_Synopsis, a_Description), m_WorldIni(this->m_Syntax.worldIni())
    {
    }

    /** Reads the arguments after the world file's path; the message when one is wrong. */
    virtual std::optional<std::string> readOptions() = 0;

    /** Opens the world file with its messages on the error stream; nothing when it cannot be read. */
    std::optional<World> openWorld(const ToolStreams& a_Streams) const
    {
        return openCommandWorld(this->m_Options.m_WorldIni, a_Streams, this->name());
    }

private:
    TextOption m_WorldIni;
};
