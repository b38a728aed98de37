// biomemap compare: what changed between two worlds over one view, as figures and a picture.

#include "cli/AtomicOutputFile.h"
#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/PictureFile.h"
#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/ViewOptions.h"
#include "operations/CompareOperation.h"
#include "operations/RenderOperation.h"
#include "operations/StatsOperation.h"
#include "world/World.h"

#include <optional>

namespace
{

enum class CompareFormat
{
    Text,
    Json,
};

// Filled by read() and then used unchanged by run(), which is const.
struct CompareOptions
{
    std::string m_WorldA;
    std::string m_WorldB;
    /** Empty when no picture is written. */
    std::string m_Output;
    CompareRequest m_Request;
    CompareFormat m_Format = CompareFormat::Text;
};

// Works in three steps: the constructor declares the syntax, read() copies the parsed values into
// m_Options and checks them, and run() does the comparison. The option handles are built from the
// base class's m_Syntax, which exists before any member of this class.
class CompareCommand : public CommandWith<CompareOptions>
{
public:
    explicit CompareCommand(const CommandContext& a_Context)
        : CommandWith("compare", "biomemap compare A_INI B_INI [OPTIONS]",
                      "Compares the worlds of two world files over the view that `biomemap render`\n"
                      "with the same options draws, one column per pixel: the columns whose biome\n"
                      "differs, each biome's columns in A and in B, and the commonest changes (A's\n"
                      "biome to B's), most columns first, at most " +
                          std::to_string(CompareRequest::MaxTransitions) + ".\n"),
          m_WorldA(m_Syntax.text("A_INI", "", "the first world file, read as every command reads it")),
          m_WorldB(m_Syntax.text("B_INI", "", "the second world file")),
          m_View(m_Syntax, StatsRequest::MaxPixels),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads)),
          m_Output(m_Syntax.text("-o,--output", "FILE",
                                 "also write the difference as a PNG picture: a changed\n"
                                 "column in B's colour, an unchanged one in A's faded\n"
                                 "halfway to white; the view then has the limits of\n"
                                 "render, and the file is replaced only once complete")),
          m_Format(m_Syntax.option<CompareFormat>(
              "--format", "FORMAT",
              "text (default) or json:\n"
              "  text  a summary line, each biome's columns in A and\n"
              "        B, then the changes\n"
              "  json  {\"columns\": N, \"changed\": C, \"changed_share\":\n"
              "        F, \"biomes\": [{\"id\", \"name\", \"columns_a\",\n"
              "        \"columns_b\"}, ...], \"transitions\": [{\"from\",\n"
              "        \"to\", \"columns\"}, ...]}",
              oneOf<CompareFormat>({{"text", CompareFormat::Text}, {"json", CompareFormat::Json}}),
              "text or json"))
    {
        m_Syntax.footer("Every count of threads gives the same figures and picture. Every block of the\n"
                        "view must lie within the int range. A progress line is shown on standard error\n"
                        "when it is a terminal and the job takes a few seconds.");
    }

    // Returns the first problem found, so the order of the checks decides which message a user
    // with several mistakes sees.
    std::optional<std::string> read() override
    {
        if (auto problem = readWorldIni(m_WorldA, m_Options.m_WorldA))
        {
            return problem;
        }
        if (auto problem = readWorldIni(m_WorldB, m_Options.m_WorldB))
        {
            return problem;
        }
        // Both reads run before firstProblem looks at their results; when both fail, the view's
        // message is the one returned.
        if (auto problem = firstProblem(
                {m_View.read(m_Options.m_Request.m_View), m_Threads.read(m_Options.m_Request.m_Threads)}))
        {
            return problem;
        }
        // Without -o the output path stays empty and m_Picture is not touched here.
        if (const std::string* output = m_Output.text())
        {
            if (output->empty())
            {
                return "the output path is empty";
            }
            m_Options.m_Output = *output;
            // This flag, not the path, is what run() tests to decide whether a picture is made and
            // written.
            m_Options.m_Request.m_Picture = true;
        }
        if (auto problem = m_Format.read(m_Options.m_Format))
        {
            return problem;
        }
        // Comes last because it judges the request as a whole, once its fields are filled.
        return problemIfAny(m_Options.m_Request.problem());
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    // Members are initialised in this order, whatever the constructor's list says. It registers
    // A_INI before B_INI, so the first path on the command line becomes world A.
    TextOption m_WorldA;
    TextOption m_WorldB;
    ViewOptions m_View;
    Option<int> m_Threads;
    TextOption m_Output;
    Option<CompareFormat> m_Format;
};

// Goes from cheap checks to costly work: the picture's limits, both world files, the output
// target, then the comparison. Figures are printed last, so a failure at any earlier step leaves
// standard output without them.
int CompareCommand::run(const ToolStreams& a_Streams) const
{
    const CompareRequest& request = m_Options.m_Request;
    // Checked before either world is opened, so a view that cannot be drawn ends as a usage error
    // without any file being read.
    std::string error = request.pictureProblem();
    if (!error.empty())
    {
        return fail(a_Streams, error, ExitUsage);
    }
    std::optional<World> worldA = openCommandWorld(m_Options.m_WorldA, a_Streams, name());
    if (!worldA)
    {
        // openCommandWorld has already reported the reason, so only the status is left to return.
        return ExitFailure;
    }
    std::optional<World> worldB = openCommandWorld(m_Options.m_WorldB, a_Streams, name());
    if (!worldB)
    {
        return ExitFailure;
    }

    // Opened before the work, so that an unwritable target fails at once.
    std::optional<AtomicOutputFile> output;
    if (request.m_Picture)
    {
        output.emplace(m_Options.m_Output);
        // Tested against both inputs and before open(), so that naming either world file as the
        // output is refused before the target is touched.
        if (output->wouldReplace(m_Options.m_WorldA) || output->wouldReplace(m_Options.m_WorldB))
        {
            return fail(a_Streams, replacesWorldFileMessage(m_Options.m_Output), ExitUsage);
        }
        if (!output->open(error))
        {
            return fail(a_Streams, error);
        }
    }
    const CommandJob job(a_Streams, "comparing");
    WorldGenerators generatorsA(*worldA);
    WorldGenerators generatorsB(*worldB);
    // Each world has its own set of generators, while the job's control is shared by the whole
    // comparison.
    const CompareOutcome outcome = compareWorlds(request, generatorsA, generatorsB, job.control());
    // An incomplete outcome usually means a stop, but one that lacks a requested picture is let
    // through to the memory message below. With m_Picture set, m_Complete false and a null
    // picture, the inner test is true, its negation false, and this branch is skipped. Without a
    // requested picture, the same incomplete outcome is reported here.
    if (!outcome.m_Complete && !(request.m_Picture && outcome.m_Picture.isNull()))
    {
        return fail(a_Streams, "stopped before the worlds were compared");
    }
    if (request.m_Picture)
    {
        if (outcome.m_Picture.isNull())
        {
            return fail(a_Streams, pictureMemoryMessage(request.m_View));
        }
        // Compressed on every requested thread, as render's pictures are.
        if (const auto failure =
                writePictureFile(outcome.m_Picture, *output, m_Options.m_Output, request.m_Threads))
        {
            return fail(a_Streams, *failure);
        }
    }
    a_Streams.m_Out << ((m_Options.m_Format == CompareFormat::Json) ? compareJson(outcome)
                                                                    : compareText(outcome));
    // Pushes buffered text out now, so that a write error shows in the stream's state before it is
    // tested below.
    a_Streams.m_Out.flush();
    // A failed write to standard output is reported once the command is done, as for every command.
    return a_Streams.m_Out ? ExitSuccess : ExitFailure;
}

} // namespace

// A const object at namespace scope is private to its file by default; extern lets the command
// table refer to this one.
extern const CommandDescriptor CompareCommandDescriptor = {
    "compare", "show what changed between two worlds over a view", &declareCommand<CompareCommand>};
