#pragma once

#include "cli/ToolStreams.h"

#include <string>
#include <vector>

/** The biomemap program: parses a command line and runs the command it names. */
class BiomeMapTool
{
public:
    /** a_DefaultThreads is the number of render threads when --threads is not given. */
    BiomeMapTool(const ToolStreams& a_Streams, int a_DefaultThreads);

    /** Runs the arguments that follow the program name and returns the exit status. */
    int run(const std::vector<std::string>& a_Args) const;

private:
    ToolStreams m_Streams;
    int m_DefaultThreads;
};
