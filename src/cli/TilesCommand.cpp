// biomemap tiles: a static tile pyramid of a world and the page that shows it.

#include "cli/AtomicOutputFile.h"
#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "operations/TileOperation.h"
#include "support/NumberParsing.h"
#include "support/ParallelRunner.h"
#include "web/EmbeddedFiles.h"
#include "web/PageConfig.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

/** Where the files of a static map go: the page at the top, tile (X, Y) of zoom Z at tiles/0/Z/X/Y.png. */
class PyramidFolder
{
public:
    PyramidFolder(const std::string& a_Root, const std::string& a_WorldIni)
        : m_Root(a_Root), m_WorldIni(a_WorldIni)
    {
    }

    /** The folder of one tile column. */
    fs::path columnFolder(int a_Zoom, int a_X) const
    {
        return m_Root / "tiles" / "0" / std::to_string(a_Zoom) / std::to_string(a_X);
    }

    fs::path tilePath(const TileAddress& a_Tile) const
    {
        return columnFolder(a_Tile.m_Zoom, a_Tile.m_X) / (std::to_string(a_Tile.m_Y) + ".png");
    }

    const fs::path& root() const { return m_Root; }

    /** The path of a page file, such as "index.html" or "leaflet/images/layers.png". */
    fs::path pagePath(std::string_view a_Name) const { return m_Root / fs::path(a_Name); }

    /** Whether writing a_Path would replace the world file, which is never done. */
    bool wouldReplaceWorldFile(const fs::path& a_Path) const
    {
        return AtomicOutputFile(a_Path.string()).wouldReplace(m_WorldIni);
    }

    /** Creates a folder and its parents; the reason when that fails. */
    std::optional<std::string> createFolder(const fs::path& a_Folder) const
    {
        std::error_code error;
        fs::create_directories(a_Folder, error);
        if (error)
        {
            return "cannot create the folder '" + a_Folder.string() + "': " + error.message();
        }
        return std::nullopt;
    }

    /** Replaces a file with the bytes once they are all written; the reason and exit status on failure. */
    std::optional<std::pair<std::string, int>> writeFile(const fs::path& a_Path, const char* a_Data,
                                                         std::size_t a_Size) const
    {
        if (wouldReplaceWorldFile(a_Path))
        {
            return std::make_pair(replacesWorldFileMessage(a_Path.string()), int{ExitUsage});
        }
        AtomicOutputFile output(a_Path.string());
        std::string error;
        if (!output.open(error))
        {
            return std::make_pair(error, int{ExitFailure});
        }
        if (!output.write(a_Data, a_Size))
        {
            return std::make_pair("cannot write '" + a_Path.string() + "': " + output.writeFailure(),
                                  int{ExitFailure});
        }
        if (!output.commit(error))
        {
            return std::make_pair(error, int{ExitFailure});
        }
        return std::nullopt;
    }

private:
    fs::path m_Root;
    std::string m_WorldIni;
};

/** The first failure of the workers; the others stop taking new tiles once there is one. */
class FirstFailure
{
public:
    bool happened() const { return m_Happened; }

    void record(std::pair<std::string, int> a_Failure)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Happened)
        {
            m_Failure = std::move(a_Failure);
            m_Happened = true;
        }
    }

    /** Only once the workers are done. */
    const std::pair<std::string, int>& failure() const { return m_Failure; }

private:
    std::mutex m_Lock;
    std::atomic<bool> m_Happened{false};
    std::pair<std::string, int> m_Failure;
};

class TilesCommand : public CommandWith<TilesOptions>
{
public:
    explicit TilesCommand(const CommandContext& a_Context)
        : CommandWith("tiles",
                      "biomemap tiles WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX\n"
                      "                      [OPTIONS]",
                      "Writes the web map of the blocks X0..X1 by Z0..Z1 (both corners included) as a\n"
                      "folder of static files that any web server can host: the page DIR/index.html\n"
                      "and, for every zoom from MIN to MAX, the 256x256 tiles that hold a block of the\n"
                      "area as DIR/tiles/0/ZOOM/X/Y.png. At zoom Z, pixel (px, py) of tile (X, Y)\n"
                      "shows block (floor((256 X + px) / 2^Z), floor((256 Y + py) / 2^Z)): zoom 0 is\n"
                      "one block per pixel, -8 is 256 blocks per pixel and 3 is 8 pixels per block.\n"),
          m_WorldIni(m_Syntax.worldIni()),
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
        m_Syntax.footer("One run writes at most " + std::to_string(MaxTilesPerRun) +
                        " tiles over all zoom levels (with --shard, of its share).\n"
                        "Every count of threads gives the same files, and the union of the shards' files\n"
                        "is the unsharded folder.");
        m_Options.m_Threads = a_Context.m_DefaultThreads;
    }

    std::optional<std::string> read() override
    {
        if (auto problem = readWorldIni(m_WorldIni, m_Options.m_WorldIni))
        {
            return problem;
        }
        const std::string* output = m_Output.text();
        if ((output == nullptr) || output->empty())
        {
            return "no output folder given: add -o DIR";
        }
        m_Options.m_OutputDir = *output;
        if (m_Area.text() == nullptr)
        {
            return "no area given: add --area X0,Z0:X1,Z1";
        }
        if (auto problem = m_Area.read(m_Options.m_Area))
        {
            return problem;
        }
        if (!m_Options.m_Area.isOrdered())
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
        std::tie(m_Options.m_MinZoom, m_Options.m_MaxZoom) = zooms;
        std::pair<int, int> share{m_Options.m_ShardIndex, m_Options.m_ShardCount};
        if (auto problem = m_Shard.read(share))
        {
            return problem;
        }
        std::tie(m_Options.m_ShardIndex, m_Options.m_ShardCount) = share;
        if (auto problem = m_Palette.read(m_Options.m_Palette))
        {
            return problem;
        }
        return m_Threads.read(m_Options.m_Threads);
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    TextOption m_WorldIni;
    TextOption m_Output;
    Option<BlockRect> m_Area;
    Option<std::pair<int, int>> m_Zoom;
    Option<std::pair<int, int>> m_Shard;
    Option<BiomePalette> m_Palette;
    Option<int> m_Threads;
};

int TilesCommand::run(const ToolStreams& a_Streams) const
{
    std::string error;
    auto world = World::open(m_Options.m_WorldIni, error, &a_Streams.m_Err);
    if (!world)
    {
        return fail(a_Streams, error);
    }
    const TilePyramid pyramid(m_Options.m_Area, m_Options.m_MinZoom, m_Options.m_MaxZoom);
    const TileShare share(pyramid, m_Options.m_ShardIndex, m_Options.m_ShardCount);
    if (share.tileCount() > MaxTilesPerRun)
    {
        const std::string inShare = (m_Options.m_ShardCount > 1)
                                        ? ", " + std::to_string(share.tileCount()) + " of them in this share"
                                        : "";
        return fail(a_Streams,
                    "the area " + m_Options.m_Area.text() + " at zooms " +
                        std::to_string(m_Options.m_MinZoom) + ".." + std::to_string(m_Options.m_MaxZoom) +
                        " has " + std::to_string(pyramid.tileCount()) + " tiles" + inShare +
                        "; one run writes at most " + std::to_string(MaxTilesPerRun) +
                        ": choose a smaller area or fewer zoom levels, or split the work with --shard");
    }

    // Every folder is made before the first tile is drawn, so that an unwritable target fails at once.
    const PyramidFolder folder(m_Options.m_OutputDir, m_Options.m_WorldIni);
    std::vector<std::vector<bool>> madeColumns;
    for (const TileLevel& level : pyramid.levels())
    {
        madeColumns.emplace_back(static_cast<std::size_t>(level.m_Width), false);
    }
    std::vector<fs::path> pagePaths = {folder.pagePath("config.js")};
    for (const EmbeddedFile& file : embeddedWebFiles())
    {
        pagePaths.push_back(folder.pagePath(file.m_Path));
    }
    for (const fs::path& path : pagePaths)
    {
        if (folder.wouldReplaceWorldFile(path))
        {
            return fail(a_Streams, replacesWorldFileMessage(path.string()), ExitUsage);
        }
    }
    if (auto problem = folder.createFolder(folder.root()))
    {
        return fail(a_Streams, *problem);
    }
    for (std::int64_t unit = 0; unit < share.tileCount(); ++unit)
    {
        const auto [tile, level] = share.tile(unit);
        const auto column = static_cast<std::size_t>(tile.m_X - pyramid.levels()[level].m_FirstX);
        if (!madeColumns[level][column])
        {
            if (auto problem = folder.createFolder(folder.columnFolder(tile.m_Zoom, tile.m_X)))
            {
                return fail(a_Streams, *problem);
            }
            madeColumns[level][column] = true;
        }
    }

    // Each worker draws whole tiles. With fewer tiles than threads the threads are dealt out among
    // the workers, and each draws its tiles on as many threads as it holds generators.
    const auto threads = static_cast<std::size_t>(m_Options.m_Threads);
    const std::size_t workers =
        static_cast<std::size_t>(std::clamp<std::int64_t>(share.tileCount(), 1, m_Options.m_Threads));
    std::vector<GeneratorList> generators(workers);
    // The first generator's configuration warnings go to standard error and on the page.
    WarningPrinter::print(a_Streams.m_Err, world->warningLines());
    StaticPyramid page;
    page.m_Warnings = world->warnings();
    page.m_Palette = m_Options.m_Palette;
    generators.front().push_back(world->takeFirstGenerator());
    for (std::size_t generator = 1; generator < threads; ++generator)
    {
        generators[generator % workers].push_back(world->makeGenerator());
    }

    std::optional<TerminalProgress> progress;
    if (a_Streams.m_ErrIsTerminal)
    {
        progress.emplace(a_Streams.m_Err, "drawing tiles");
    }
    FirstFailure failure;
    runInParallel(
        static_cast<std::size_t>(share.tileCount()), workers,
        [&](std::size_t a_Unit, std::size_t a_Worker)
        {
            if (failure.happened())
            {
                return;
            }
            const TileAddress tile = share.tile(static_cast<std::int64_t>(a_Unit)).first;
            const std::string png = drawTilePng(TileRequest{tile, m_Options.m_Palette}, generators[a_Worker]);
            if (png.empty())
            {
                failure.record(
                    {"not enough memory to draw tile " + folder.tilePath(tile).string(), ExitFailure});
                return;
            }
            if (auto problem = folder.writeFile(folder.tilePath(tile), png.data(), png.size()))
            {
                failure.record(std::move(*problem));
            }
        },
        progress ? &*progress : nullptr);
    if (failure.happened())
    {
        return fail(a_Streams, failure.failure().first, failure.failure().second);
    }

    // The page comes last, so that a folder with a page has all of its share's tiles.
    page.m_Seed = world->seed();
    page.m_Generator = world->generatorKind();
    page.m_Area = m_Options.m_Area;
    page.m_MinZoom = m_Options.m_MinZoom;
    page.m_MaxZoom = m_Options.m_MaxZoom;
    const std::string config = pageConfigScript(page);
    std::vector<std::string_view> pageContents = {config};
    for (const EmbeddedFile& file : embeddedWebFiles())
    {
        pageContents.push_back(file.m_Content);
    }
    for (std::size_t i = 0; i < pagePaths.size(); ++i)
    {
        if (auto problem = folder.createFolder(pagePaths[i].parent_path()))
        {
            return fail(a_Streams, *problem);
        }
        if (auto problem = folder.writeFile(pagePaths[i], pageContents[i].data(), pageContents[i].size()))
        {
            return fail(a_Streams, problem->first, problem->second);
        }
    }
    return ExitSuccess;
}

} // namespace

extern const CommandDescriptor TilesCommandDescriptor = {
    "tiles", "write a static web map: a tile pyramid and its page", &declareCommand<TilesCommand>};
