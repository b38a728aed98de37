#pragma once

// Runs biomemap in the test's own process, with its streams captured.

#include "cli/BiomeMapTool.h"

#include <sstream>
#include <string>
#include <vector>

struct ToolOutput
{
    int m_Status;
    std::string m_Out;
    std::string m_Err;
};

/** The tool's exit status and what it wrote, on two default threads and no terminal. */
inline ToolOutput runInProcess(const std::vector<std::string>& a_Args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = BiomeMapTool(ToolStreams{out, err, false}, 2).run(a_Args);
    return ToolOutput{status, out.str(), err.str()};
}
