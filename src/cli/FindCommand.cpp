// biomemap find: the nearest block columns of some biomes.

#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/WorldCommand.h"
#include "operations/FindOperation.h"
#include "search/SearchOutput.h"
#include "world/World.h"

#include <climits>
#include <optional>

namespace
{

// The choice made with --format. It also decides whether run reports that fewer results were found
// than asked for.
enum class FindFormat
{
    Text,
    Json,
};

/** biomemap find WORLD_INI BIOME [...] */
struct FindOptions
{
    std::string m_WorldIni;
    FindBiomeRequest m_Request;
    // Empty when --seed is absent. The option accepts the whole int range, so no int value is left
    // over to mean "not given".
    std::optional<int> m_Seed;
    FindFormat m_Format = FindFormat::Text;
};

// The constructor declares the options and keeps a handle to each; readOptions moves their values
// into m_Options and returns the first problem as text; run then works from m_Options alone. The
// handles are initialised in the order of the members below, so the two lists should be kept in
// step.
class FindCommand : public WorldCommand<FindOptions>
{
public:
    explicit FindCommand(const CommandContext& a_Context)
        : WorldCommand("find", "biomemap find WORLD_INI BIOME [OPTIONS]",
                       "Finds the block column nearest to --from whose biome is BIOME: a catalogue name\n"
                       "in any letter case or an id ('biomemap biomes' lists them); several, separated\n"
                       "by commas, mean any of them. The result is exact: every column closer to --from\n"
                       "has been checked; of columns at the same distance the one with the smaller Z,\n"
                       "then the smaller X, comes first. The search goes outwards and stops as soon as\n"
                       "nothing unchecked can be closer, so its cost grows with the distance found.\n"),
          m_Biomes(
              m_Syntax.text("BIOME", "", "the biomes to find, such as Jungle or\nJungle,JungleHills,23")),
          m_From(m_Syntax.option<std::pair<int, int>>("--from", "X,Z",
                                                      "the block to search from (default 0,0)", intPair(','),
                                                      "X,Z in whole blocks, such as 100,-250")),
          m_Parameters(m_Syntax, findParameters()),
          m_Seed(m_Syntax.option<int>("--seed", "S", "the world's settings with seed S instead of the file's",
                                      intIn(INT_MIN, INT_MAX), "a whole number in the int range")),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads)),
          m_Format(m_Syntax.option<FindFormat>(
              "--format", "FORMAT",
              "text (default) or json:\n"
              "  text  one line per result, e.g. \"Jungle (21) at X\n"
              "        1234, Z -567: 1358 blocks away (chunk 77,\n"
              "        -36)\"\n"
              "  json  {\"results\": [{\"x\", \"z\", \"distance\",\n"
              "        \"distance_squared\", \"biome\", \"name\",\n"
              "        \"chunk_x\", \"chunk_z\"}, ...], \"complete\": true}",
              oneOf<FindFormat>({{"text", FindFormat::Text}, {"json", FindFormat::Json}}), "text or json"))
    {
        m_Syntax.footer("Exit status: 0 when something was found (fewer than --count: a line on standard\n"
                        "error says so), 1 when nothing was found within --max-radius (or the file cannot\n"
                        "be read), 2 for a command line that is not understood. Every count of threads\n"
                        "gives the same results.");
    }

    // Checks go from the required biome list, through the separate options, to the request as a
    // whole. An empty result means that m_Options is complete and run may use it.
    std::optional<std::string> readOptions() override
    {
        // A null pointer means that the argument was not given, which is a different message from
        // a list that cannot be read.
        const std::string* biomes = m_Biomes.text();
        if (biomes == nullptr)
        {
            return std::string("no BIOME given: add a biome name, such as Jungle");
        }
        const search::BiomeListReading reading = search::readBiomeList(*biomes);
        if (!reading.m_Set)
        {
            return reading.m_Error;
        }
        search::FindRequest& request = m_Options.m_Request.m_Search;
        request.m_Biomes = *reading.m_Set;
        // The option yields a pair while the request holds two ints. The pair starts with the
        // request's own coordinates and is copied back below, so if reading leaves it alone the
        // request keeps them. For --from 100,-250 the request gets m_FromX = 100 and m_FromZ =
        // -250.
        std::pair<int, int> from{request.m_FromX, request.m_FromZ};
        if (auto problem = firstProblem({m_From.read(from), m_Parameters.read(request),
                                         m_Threads.read(m_Options.m_Request.m_Threads),
                                         m_Format.read(m_Options.m_Format)}))
        {
            return problem;
        }
        std::tie(request.m_FromX, request.m_FromZ) = from;
        // Read into a local first, because m_Options.m_Seed must stay empty unless the option was
        // given. The value alone cannot tell: --seed 0 and no --seed both leave 0 here, and only
        // the text() test below separates them.
        int seed = 0;
        if (auto problem = m_Seed.read(seed))
        {
            return problem;
        }
        if (m_Seed.text() != nullptr)
        {
            m_Options.m_Seed = seed;
        }
        // Comes last because it judges the request as a whole, with the biomes, start, parameters
        // and threads all filled in.
        return problemIfAny(m_Options.m_Request.problem());
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    TextOption m_Biomes;
    Option<std::pair<int, int>> m_From;
    ParameterOptions<search::FindRequest> m_Parameters;
    Option<int> m_Seed;
    Option<int> m_Threads;
    Option<FindFormat> m_Format;
};

// Writes the results first and settles the exit status afterwards: impossible biomes and an empty
// result are failures, a short result is not. Messages go through fail or reportFailure, apart
// from the results on m_Out.
int FindCommand::run(const ToolStreams& a_Streams) const
{
    std::optional<World> world = openWorld(a_Streams);
    if (!world)
    {
        return ExitFailure;
    }
    // The progress line follows the radius searched, of the largest the search may reach.
    const CommandJob job(a_Streams, "searching");
    // The world is declared earlier in this function and so is destroyed after the generators made
    // from it. An empty m_Seed leaves the seed of the world file in force.
    WorldGenerators generators(*world, m_Options.m_Seed);
    const search::FindOutcome outcome = findBiome(m_Options.m_Request, generators, job.control());

    std::ostream& out = a_Streams.m_Out;
    // The JSON document is written whatever the outcome, so its reader gets one even when the
    // command goes on to fail. In text form an empty result prints nothing here.
    if (m_Options.m_Format == FindFormat::Json)
    {
        out << search::findOutcomeJson(outcome) << '\n';
    }
    else
    {
        for (const search::FoundColumn& found : outcome.m_Found)
        {
            out << search::foundText(found) << '\n';
        }
    }
    // Pushes the results out before any message about them, and makes a write error that buffering
    // would hide show up in the stream state tested at the end.
    out << std::flush;
    // Tested before the empty result, so that a biome the generator cannot produce is reported as
    // such, with the generator's kind, and not as merely absent within the radius.
    if (!outcome.m_CannotOccur.empty())
    {
        return fail(a_Streams, search::cannotOccurText(outcome.m_CannotOccur) + " (generator " +
                                   world->generatorKind() + ")");
    }
    const search::FindRequest& asked = m_Options.m_Request.m_Search;
    const std::string biomes = search::biomeSetLabel(asked.m_Biomes);
    // Shared by the two messages below. A radius of 1000 around the origin gives " within 1000
    // blocks of 0,0"; the leading blank joins it to the words before it.
    const std::string within = " within " + std::to_string(asked.m_MaxRadius) + " blocks of " +
                               std::to_string(asked.m_FromX) + "," + std::to_string(asked.m_FromZ);
    if (outcome.m_Found.empty())
    {
        return fail(a_Streams, "no " + biomes + within);
    }
    // A reader of the text lines is told when they are fewer than asked; JSON readers count them.
    const std::size_t wanted = static_cast<std::size_t>(asked.m_Count);
    // With 5 asked for and 3 found, the message starts "found 3 of 5". It is a note and not a
    // failure, hence ExitSuccess, and control goes on to the return below.
    if ((m_Options.m_Format == FindFormat::Text) && (outcome.m_Found.size() < wanted))
    {
        reportFailure(a_Streams, name(),
                      "found " + std::to_string(outcome.m_Found.size()) + " of " + std::to_string(wanted) +
                          ": no further " + biomes + " at least " + std::to_string(asked.m_MinGap) +
                          " blocks from those" + within,
                      ExitSuccess);
    }
    // Results that could not be written count as a failure even though the search itself
    // succeeded.
    return out ? ExitSuccess : ExitFailure;
}

} // namespace

// A const object at namespace scope is private to its source file by default; extern lets other
// files refer to this one.
extern const CommandDescriptor FindCommandDescriptor = {
    "find", "find the nearest block columns of some biomes", &declareCommand<FindCommand>};
