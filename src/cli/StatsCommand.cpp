// biomemap stats: the columns, shares and patches of every biome of a view.

#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/ViewOptions.h"
#include "cli/WorldCommand.h"
#include "operations/StatsOperation.h"
#include "world/World.h"

#include <optional>

namespace
{

enum class StatsFormat
{
    Text,
    Json,
    Csv,
};

// What readOptions() fills and run() reads. The format starts as Text, which matches the default
// that the help text names.
struct StatsOptions
{
    std::string m_WorldIni;
    StatsRequest m_Request;
    StatsFormat m_Format = StatsFormat::Text;
};

// Counts through biomeStats() and prints the finished outcome in one of three formats. The
// counting does not depend on the format, which matters only in the last step of run().
class StatsCommand : public WorldCommand<StatsOptions>
{
public:
    // The view options are limited by StatsRequest::MaxPixels here, and the side limit in the
    // footer comes from the same type, so the help follows the constants when they change.
    explicit StatsCommand(const CommandContext& a_Context)
        : WorldCommand("stats", "biomemap stats WORLD_INI [OPTIONS]",
                       "Counts the biomes of the view that `biomemap render` with the same options\n"
                       "draws, one column per pixel: per biome its columns, their share of the view,\n"
                       "its patches (pixels of the biome joined through their edges) and the largest\n"
                       "patch. The picture itself is never held, so views may be far larger than a\n"
                       "render's.\n"),
          m_View(m_Syntax, StatsRequest::MaxPixels),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads)),
          m_Format(m_Syntax.option<StatsFormat>(
              "--format", "FORMAT",
              "text (default), json or csv:\n"
              "  text  a summary line, then one row per biome with\n"
              "        its areas in blocks too\n"
              "  json  {\"columns\": W*H, \"width\": W, \"height\": H,\n"
              "        \"blocks_per_pixel\": N, \"biomes\": [{\"id\",\n"
              "        \"name\", \"columns\", \"share\", \"patches\",\n"
              "        \"largest_patch\"}, ...]}\n"
              "  csv   header id,name,columns,share,patches,\n"
              "        largest_patch, then one line per biome",
              oneOf<StatsFormat>(
                  {{"text", StatsFormat::Text}, {"json", StatsFormat::Json}, {"csv", StatsFormat::Csv}}),
              "text, json or csv"))
    {
        m_Syntax.footer("Biomes come most columns first, then by id. Every count of threads gives the\n"
                        "same figures. Every block of the view must lie within the int range, and each\n"
                        "side is at most " +
                        std::to_string(StatsRequest::MaxSide) +
                        " pixels. A progress line is shown on standard error when\n"
                        "it is a terminal and the job takes a few seconds.");
    }

    // Works in two stages: each option is first read by itself, and then the request is checked as
    // a whole. The second check needs the values of the first, so it must stay behind it.
    std::optional<std::string> readOptions() override
    {
        // The view and the thread count go straight into the request, and only the format is kept
        // outside it. The first problem found ends the reading.
        if (auto problem = firstProblem({m_View.read(m_Options.m_Request.m_View),
                                         m_Threads.read(m_Options.m_Request.m_Threads),
                                         m_Format.read(m_Options.m_Format)}))
        {
            return problem;
        }
        return problemIfAny(m_Options.m_Request.problem());
    }

    int run(const ToolStreams& a_Streams) const override
    {
        // The world must outlive the generators below, which are built from it, so it is kept in a
        // local for the whole run.
        std::optional<World> world = openWorld(a_Streams);
        if (!world)
        {
            return ExitFailure;
        }
        // The job owns the progress line and the stop source behind control(), so it has to live
        // until biomeStats() has returned.
        const CommandJob job(a_Streams, "counting");
        WorldGenerators generators(*world);
        const StatsOutcome outcome = biomeStats(m_Options.m_Request, generators, job.control());
        // An incomplete outcome is turned into a failure before anything is printed, so partial
        // figures never reach standard output.
        if (!outcome.m_Complete)
        {
            return fail(a_Streams, "stopped before the view was counted");
        }
        // Each format function returns the whole text, and m_Out gets it in one insertion.
        switch (m_Options.m_Format)
        {
        case StatsFormat::Text:
            a_Streams.m_Out << statsText(outcome);
            break;
        case StatsFormat::Json:
            a_Streams.m_Out << statsJson(outcome);
            break;
        case StatsFormat::Csv:
            a_Streams.m_Out << statsCsv(outcome);
            break;
        }
        // Results may still sit in the stream's buffer. Flushing now makes a failed write show in
        // the stream's state, which the return value depends on.
        a_Streams.m_Out.flush();
        // A failed write to standard output is reported once the command is done, as for every command.
        return a_Streams.m_Out ? ExitSuccess : ExitFailure;
    }

private:
    // Members are initialised in this order, whatever the order in the constructor's list, so it
    // is also the order in which the options are declared on m_Syntax.
    ViewOptions m_View;
    Option<int> m_Threads;
    Option<StatsFormat> m_Format;
};

} // namespace

extern const CommandDescriptor StatsCommandDescriptor = {
    "stats", "count the columns and patches of every biome of a view", &declareCommand<StatsCommand>};
