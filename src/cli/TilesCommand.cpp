// biomemap tiles: a static tile pyramid of a world and the page that shows it.

#include "cli/PyramidFolder.h"
#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/WorldCommand.h"
#include "operations/TilesOperation.h"
#include "support/NumberParsing.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <optional>

namespace
{

// Checks everything it can before drawing: readOptions() settles the request, and run() then tests
// its size and prepares the folder before the first tile is made.
class TilesCommand : public WorldCommand<TilesOptions>
{
public:
    // By the formula in the help text, the area -512,-512:511,511 touches tiles -2 to 1 on each
    // axis at zoom 0, which makes 16 tiles, and tiles -1 to 0 at zoom -1, which makes 4 more.
    explicit TilesCommand(const CommandContext& a_Context)
        : WorldCommand("tiles",
                       "biomemap tiles WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX\n"
                       "                      [OPTIONS]",
                       "Writes the web map of the blocks X0..X1 by Z0..Z1 (both corners included) as a\n"
                       "folder of static files that any web server can host: the page DIR/index.html\n"
                       "and, for every zoom from MIN to MAX, the 256x256 tiles that hold a block of the\n"
                       "area as DIR/tiles/0/ZOOM/X/Y.png. At zoom Z, pixel (px, py) of tile (X, Y)\n"
                       "shows block (floor((256 X + px) / 2^Z), floor((256 Y + py) / 2^Z)): zoom 0 is\n"
                       "one block per pixel, -8 is 256 blocks per pixel and 3 is 8 pixels per block.\n"),
          m_Output(m_Syntax.text("-o,--output", "DIR",
                                 "the folder to write, created if missing; each file\n"
                                 "is written to a temporary name and renamed into\n"
                                 "place")),
          m_Area(m_Syntax.option<BlockRect>("--area", "X0,Z0:X1,Z1",
                                            "the blocks to cover, X0 <= X1 and Z0 <= Z1\n"
                                            "(required)",
                                            blockRect(),
                                            "X0,Z0:X1,Z1 in whole blocks within the int range, such as "
                                            "-512,-512:511,511")),
          m_Zoom(m_Syntax.option<std::pair<int, int>>(
              "--zoom", "MIN:MAX",
              "the zoom levels, " + std::to_string(MinTileZoom) + " to " + std::to_string(MaxTileZoom) +
                  " (required), such as -4:0",
              [](const std::string& a_Text) -> std::optional<std::pair<int, int>>
              {
                  // The test of zooms itself must come first, since the others dereference it.
                  // "-4:0" passes if both ends are within the limits, while "0:-4" is refused
                  // because MIN is above MAX.
                  const auto zooms = parseIntPair(a_Text, ':');
                  return (zooms && (zooms->first >= MinTileZoom) && (zooms->first <= zooms->second) &&
                          (zooms->second <= MaxTileZoom))
                             ? zooms
                             : std::nullopt;
              },
              "MIN:MAX, whole numbers with " + std::to_string(MinTileZoom) +
                  " <= MIN <= MAX <= " + std::to_string(MaxTileZoom) + ", such as -4:0")),
          m_Shard(m_Syntax.shard("write only share I of N (0 <= I < N) of the tiles;\n"
                                 "the N shares are disjoint and together make the\n"
                                 "whole pyramid, and every share writes the page")),
          m_Palette(m_Syntax.palette("the colours of the tiles")),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads))
    {
        // The limit is printed from the constant, so the help stays in step with it.
        m_Syntax.footer("One run writes at most " + std::to_string(TilesRequest::MaxTiles) +
                        " tiles over all zoom levels (with --shard, of its\n"
                        "share). Every count of threads gives the same files, and the union of the\n"
                        "shards' files is the unsharded folder.");
    }

    // Output folder, area and zoom are required and are handled one by one, so that a missing one
    // gets a message saying what to add. The optional ones are read together at the end.
    std::optional<std::string> readOptions() override
    {
        if (auto problem =
                readRequiredText(m_Output, m_Options.m_OutputDir, "no output folder given: add -o DIR"))
        {
            return problem;
        }
        // A null text means that the option was not given, which is told apart from a value that
        // cannot be read.
        if (m_Area.text() == nullptr)
        {
            return "no area given: add --area X0,Z0:X1,Z1";
        }
        if (auto problem = m_Area.read(m_Options.m_Request.m_Area))
        {
            return problem;
        }
        // Corners in the wrong order can still be read as numbers, as in "10,0:0,10", where X0 is
        // 10 and X1 is 0, so they need a check of their own. The text can be dereferenced here
        // because its absence was ruled out above.
        if (!m_Options.m_Request.m_Area.isOrdered())
        {
            return m_Area.name() + " needs X0 <= X1 and Z0 <= Z1, got '" + *m_Area.text() + "'";
        }
        if (m_Zoom.text() == nullptr)
        {
            return "no zoom levels given: add --zoom MIN:MAX";
        }
        std::pair<int, int> zooms;
        if (auto problem = m_Zoom.read(zooms))
        {
            return problem;
        }
        TilesRequest& request = m_Options.m_Request;
        // Splits the pair over the two request fields, MIN first. The parser has already made sure
        // that MIN is not above MAX.
        std::tie(request.m_MinZoom, request.m_MaxZoom) = zooms;
        // Starts from the request's own values, so if reading leaves the pair untouched, writing
        // it back below changes nothing.
        std::pair<int, int> share{request.m_ShardIndex, request.m_ShardCount};
        if (auto problem = firstProblem(
                {m_Shard.read(share), m_Palette.read(request.m_Palette), m_Threads.read(request.m_Threads)}))
        {
            return problem;
        }
        // Reached only when no option had a problem, so a refused share is never copied into the
        // request.
        std::tie(request.m_ShardIndex, request.m_ShardCount) = share;
        return std::nullopt;
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    TextOption m_Output;
    Option<BlockRect> m_Area;
    Option<std::pair<int, int>> m_Zoom;
    Option<std::pair<int, int>> m_Shard;
    Option<BiomePalette> m_Palette;
    Option<int> m_Threads;
};

// The order matters: open the world, check the size, prepare the folder, draw the tiles and write
// the page last. Each step that fails returns before the next one begins.
int TilesCommand::run(const ToolStreams& a_Streams) const
{
    std::string error;
    // The error stream goes along as well, while the reason for a failure to open comes back in
    // error.
    auto world = World::open(m_Options.m_WorldIni, error, &a_Streams.m_Err);
    if (!world)
    {
        return fail(a_Streams, error);
    }
    const TilesRequest& request = m_Options.m_Request;
    const TilesOperation tiles(request);
    // Tested before the folder is touched, so a request that is too large changes nothing on disk.
    // It counts as a usage error because other options would avoid it.
    if (std::string problem = tiles.sizeProblem(); !problem.empty())
    {
        return fail(a_Streams, problem, ExitUsage);
    }
    PyramidFolder folder(m_Options.m_OutputDir, m_Options.m_WorldIni);
    if (auto problem = folder.prepare(tiles))
    {
        // A refusal gives the usage status and any other problem the failure status, so scripts
        // can tell them apart. The same mapping is used for tiles and page below.
        return fail(a_Streams, problem->m_Message, problem->m_Refused ? ExitUsage : ExitFailure);
    }

    // The first generator's configuration warnings go to standard error and on the page.
    WarningPrinter::print(a_Streams.m_Err, world->warningLines());
    // Filled in two parts: warnings and palette now, and the world's seed, generator and the
    // covered range once the tiles are done.
    StaticPyramid page;
    page.m_Warnings = world->warnings();
    page.m_Palette = request.m_Palette;
    // Has to stay alive while tiles.run() uses its control.
    const CommandJob job(a_Streams, "drawing tiles");
    WorldGenerators generators(*world);
    std::optional<TileWriteFailure> failure = tiles.run(generators, folder, job.control());
    // The page is written only after the tiles succeeded, so a run that fails midway does not
    // write a page for them. Under --shard this holds for the run's own share, and every share
    // writes the page.
    if (!failure)
    {
        page.m_Seed = world->seed();
        page.m_Generator = world->generatorKind();
        page.m_Area = request.m_Area;
        page.m_MinZoom = request.m_MinZoom;
        page.m_MaxZoom = request.m_MaxZoom;
        // Reusing the same variable sends a failed page through the same report as a failed tile.
        failure = folder.writePage(page);
    }
    if (failure)
    {
        return fail(a_Streams, failure->m_Message, failure->m_Refused ? ExitUsage : ExitFailure);
    }
    return ExitSuccess;
}

} // namespace

extern const CommandDescriptor TilesCommandDescriptor = {
    "tiles", "write a static web map: a tile pyramid and its page", &declareCommand<TilesCommand>};
