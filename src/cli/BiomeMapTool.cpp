/*
 * Turns a command line into an exit status by visiting the variant that the parser returns: usage
 * errors go to the error stream, help and version text to the output stream, and a parsed command
 * runs with the same streams.
 */
#include "cli/BiomeMapTool.h"

#include "cli/CommandLineParser.h"

#include <type_traits>
#include <variant>

BiomeMapTool::BiomeMapTool(const ToolStreams& a_Streams, int a_DefaultThreads)
    : m_Streams(a_Streams), m_DefaultThreads(a_DefaultThreads)
{
}

int BiomeMapTool::run(const std::vector<std::string>& a_Args) const
{
    const CommandLine commandLine = parseCommandLine(a_Args, m_DefaultThreads);
    return std::visit(
        [this](const auto& a_Request) -> int
        {
            using Request = std::decay_t<decltype(a_Request)>;
            if constexpr (std::is_same_v<Request, UsageError>)
            {
                // For the command biomes the message starts "biomemap biomes: " and the hint names
                // 'biomemap biomes --help'; without a command both say just biomemap.
                const std::string command =
                    a_Request.m_Command ? "biomemap " + *a_Request.m_Command : std::string("biomemap");
                m_Streams.m_Err << command << ": " << a_Request.m_Message << "\nTry '" << command
                                << " --help'.\n";
                return ExitUsage;
            }
            else if constexpr (std::is_same_v<Request, HelpRequest>)
            {
                m_Streams.m_Out << helpText(a_Request.m_Command, m_DefaultThreads) << std::flush;
                return ExitSuccess;
            }
            else if constexpr (std::is_same_v<Request, VersionRequest>)
            {
                m_Streams.m_Out << versionText() << std::flush;
                return ExitSuccess;
            }
            else
            {
                // What remains is a pointer to the command, whose read() has already filled its
                // options.
                return a_Request->run(m_Streams);
            }
        },
        commandLine);
}
