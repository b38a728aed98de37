// biomemap seeds: the seeds of a range whose worlds meet conditions.

#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/WorldCommand.h"
#include "operations/SeedsOperation.h"
#include "search/SearchOutput.h"
#include "search/SeedList.h"
#include "support/NumberParsing.h"
#include "world/World.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>

namespace
{

// Both forms put one seed on each line, which is what lets the outputs of several shares be merged
// by sorting.
enum class SeedsFormat
{
    Text,
    JsonLines,
};

/** biomemap seeds WORLD_INI --seeds A:B --where COND [...] */
struct SeedsOptions
{
    std::string m_WorldIni;
    std::optional<std::string> m_SeedsFrom; ///< the file of seeds to check, "-" for standard input
    SeedsRequest m_Request;
    SeedsFormat m_Format = SeedsFormat::Text;
};

// Takes its seeds from a range or from a list, never both. readOptions checks the command line and
// only notes the name of a list; run reads that list, then scans and prints each match as it
// arrives.
class SeedsCommand : public WorldCommand<SeedsOptions>
{
public:
    explicit SeedsCommand(const CommandContext& a_Context)
        : WorldCommand("seeds",
                       "biomemap seeds WORLD_INI (--seeds A:B | --seeds-from FILE) --where EXPR\n"
                       "                      [--where EXPR ...] [OPTIONS]",
                       "Lists the seeds from A to B (both included), or those listed in FILE, whose\n"
                       "worlds, with the file's other settings, meet every expression, in ascending\n"
                       "order with what shows it. An expression joins conditions with and, or, not and\n"
                       "parentheses (not binds tighter than and, and tighter than or), such as\n"
                       "'MushroomIsland at 0,0 or Jungle within 64 and not Ocean within 64'. Conditions:\n"
                       "  BIOMES within R [of X,Z]        a sampled column within R blocks has one of\n"
                       "                                  the biomes (X,Z defaults to 0,0)\n"
                       "  no BIOMES within R [of X,Z]     none has\n"
                       "  BIOMES covers at least P% within R [of X,Z]   (or at most P%): a share of the\n"
                       "                                  sampled columns, P from 0 to 100\n"
                       "  BIOMES at X,Z                   that block has one of the biomes\n"
                       "  BIOMES patch of at least A within R [of X,Z]   the columns of the biomes,\n"
                       "                                  joined one step apart along X or Z, form a\n"
                       "                                  group of A blocks (columns x step^2)\n"
                       "  at least K biomes within R [of X,Z]   the columns hold K distinct biomes\n"
                       "BIOMES is a catalogue name or id, or several separated by commas. Columns are\n"
                       "sampled at multiples of --step along X and Z, and the result is exact for them.\n"),
          m_Seeds(m_Syntax.option<std::pair<int, int>>("--seeds", "A:B",
                                                       "the seeds to check (or --seeds-from)", intPair(':'),
                                                       "A:B, whole numbers in the int range")),
          m_SeedsFrom(m_Syntax.text("--seeds-from", "FILE",
                                    "check the seeds listed in FILE (- for standard input)\n"
                                    "in place of --seeds: one a line, or the lines\n"
                                    "that seeds writes as text or jsonl")),
          m_Where(
              m_Syntax.repeated("--where", "EXPR", "an expression (required; repeat for more: all hold)")),
          m_Parameters(m_Syntax, seedsParameters()),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads)),
          m_Shard(m_Syntax.shard("check only share I of N (0 <= I < N): the seeds A + I,\n"
                                 "A + I + N, ...; the N shares are disjoint, together\n"
                                 "the whole range; their outputs merge by the seed with\n"
                                 "LC_ALL=C sort -s -k2,2n (text) or\n"
                                 "LC_ALL=C sort -s -t: -k2,2n (jsonl)")),
          m_Format(m_Syntax.option<SeedsFormat>(
              "--format", "FORMAT",
              "text (default) or jsonl:\n"
              "  text   a line per seed, e.g. \"seed 123456: Jungle\n"
              "         (21) at X 40, Z -188 (192 blocks)\"\n"
              "  jsonl  one JSON object per seed: {\"seed\": S,\n"
              "         \"conditions\": [...]}",
              oneOf<SeedsFormat>({{"text", SeedsFormat::Text}, {"jsonl", SeedsFormat::JsonLines}}),
              "text or jsonl"))
    {
        m_Syntax.footer("Every count of threads and every shard split gives the same lines. Exit status:\n"
                        "0 once the seeds are checked, 1 when the world file or the seed list cannot be\n"
                        "read, 2 for a command line that is not understood or conditions that can never\n"
                        "be decided.");
    }

    // Settles first where the seeds come from, then the conditions, then the remaining options,
    // and checks the finished request at the end. No seed file is opened here, so a problem in the
    // command line is reported without touching the list or waiting for standard input.
    std::optional<std::string> readOptions() override
    {
        search::SeedScanRequest& scan = m_Options.m_Request.m_Scan;
        // Asked before either option is used, since the branches below would otherwise let the
        // list win silently over the range.
        if ((m_Seeds.text() != nullptr) && (m_SeedsFrom.text() != nullptr))
        {
            return std::string("--seeds and --seeds-from cannot be given together");
        }
        if (const std::string* list = m_SeedsFrom.text())
        {
            m_Options.m_SeedsFrom = *list;
            // Puts an empty list in the optional. That alone marks the request as one that works
            // from a list, so the check at the end of this method sees it as such, and run
            // replaces the empty list with the real one.
            scan.m_SeedList.emplace(); // read when the command runs
        }
        else if (m_Seeds.text() == nullptr)
        {
            return std::string("no seed range given: add --seeds A:B");
        }
        // An absent --where gets its own message with an example, before the expressions are
        // parsed.
        if (m_Where.texts().empty())
        {
            return std::string("no condition given: add --where, such as --where 'Jungle within 256'");
        }
        std::string error;
        // Takes all --where texts together, as every one of them has to hold. The prefix added to
        // the error tells the user which option it concerns.
        if (!readSeedConditions(m_Where.texts(), scan, error))
        {
            return "--where: " + error;
        }
        // The options yield pairs while the scan keeps separate ints. Both pairs start with the
        // scan's own values, so an option that is not given changes nothing when they are copied
        // back below.
        std::pair<int, int> seeds{scan.m_FirstSeed, scan.m_LastSeed};
        std::pair<int, int> shard{scan.m_ShardIndex, scan.m_ShardCount};
        // --seeds is read only when it was given; with --seeds-from the pair keeps the values it
        // started with. The reads work on the local pairs and on other fields of the scan, so the
        // order among them does not matter.
        if (auto problem =
                firstProblem({m_Seeds.text() ? m_Seeds.read(seeds) : std::nullopt, m_Parameters.read(scan),
                              m_Threads.read(m_Options.m_Request.m_Threads), m_Shard.read(shard),
                              m_Format.read(m_Options.m_Format)}))
        {
            return problem;
        }
        // For --seeds 100:110 the scan runs from 100 to 110, both included. Share 1 of 4 then
        // covers 101, 105 and 109.
        std::tie(scan.m_FirstSeed, scan.m_LastSeed) = seeds;
        std::tie(scan.m_ShardIndex, scan.m_ShardCount) = shard;
        return problemIfAny(m_Options.m_Request.problem());
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    Option<std::pair<int, int>> m_Seeds;
    TextOption m_SeedsFrom;
    RepeatedTextOption m_Where;
    ParameterOptions<search::SeedScanRequest> m_Parameters;
    Option<int> m_Threads;
    Option<std::pair<int, int>> m_Shard;
    Option<SeedsFormat> m_Format;
};

// Reads the seed list, if there is one, before the scan starts, so that an unreadable list ends
// the command without any line of output. A scan that matches no seed still succeeds.
int SeedsCommand::run(const ToolStreams& a_Streams) const
{
    std::optional<World> world = openWorld(a_Streams);
    if (!world)
    {
        return ExitFailure;
    }
    // A copy, because run is const and the list read below has to be placed in the request.
    SeedsRequest request = m_Options.m_Request;
    if (m_Options.m_SeedsFrom)
    {
        const std::string& path = *m_Options.m_SeedsFrom;
        // Declared outside the branches because input may refer to it until the list has been
        // read.
        std::ifstream file;
        if (path != "-")
        {
            std::error_code error;
            // On some platforms a directory opens like a file and fails only on reading. It is
            // left unopened here and so gets the same message as a missing file. The error_code
            // overload keeps a path that cannot be examined from throwing; the open then decides.
            if (!std::filesystem::is_directory(path, error))
            {
                file.open(path, std::ios::binary);
            }
            if (!file.is_open())
            {
                return reportFailure(a_Streams, name(), "--seeds-from: cannot read \"" + path + "\"",
                                     ExitFailure);
            }
        }
        std::istream& input = (path == "-") ? *a_Streams.m_In : file;
        search::SeedListReading list = search::readSeedList(input);
        // bad() means that reading itself failed. The ordinary end of the input sets only eof and
        // fail, so it is not mistaken for an error. Without this test a list cut short by a read
        // error would pass as a complete one.
        if (!list.m_Error.empty() || input.bad())
        {
            return reportFailure(a_Streams, name(),
                                 "--seeds-from " + path + ": " +
                                     (list.m_Error.empty() ? "cannot be read" : list.m_Error),
                                 ExitFailure);
        }
        // Replaces the empty list that readOptions put here. The list is local and not used again,
        // so its seeds can be moved.
        request.m_Scan.m_SeedList = std::move(list.m_Seeds);
    }
    // A failed write to standard output (a closed pipe, a full disk) ends the scan.
    CommandJob job(a_Streams, "seeds");
    std::ostream& out = a_Streams.m_Out;
    const search::SeedScanRequest& scan = request.m_Scan;
    const WorldGenerators generators(*world);
    // The callback runs while the scan is still going on and refers to out, scan and job, all of
    // which outlive the call. The scan is passed to the formatters with each match, because a
    // match is worded against the conditions of its request.
    findSeeds(
        request, generators,
        [&](const search::SeedMatch& a_Match)
        {
            // Flushed for every seed, so a reader sees a match at once even in a long scan, and a
            // closed pipe or full disk shows in the stream state at this match and not many
            // matches later.
            out << ((m_Options.m_Format == SeedsFormat::JsonLines) ? search::seedMatchJson(scan, a_Match)
                                                                   : search::seedMatchText(scan, a_Match))
                << '\n'
                << std::flush;
            if (!out)
            {
                // Changes the job, which is why it is not const here. The request reaches the scan
                // through the control passed below.
                job.requestStop();
            }
        },
        job.control());
    // The same stream state that ended the scan early decides the status, so a cut-off listing
    // never looks like a finished one.
    return out ? ExitSuccess : ExitFailure;
}

} // namespace

// Without extern this constant would be visible in its own source file only.
extern const CommandDescriptor SeedsCommandDescriptor = {
    "seeds", "list the seeds whose worlds meet conditions", &declareCommand<SeedsCommand>};
