// biomemap tiles: a static tile pyramid of a world and the page that shows it.

#include "cli/AtomicOutputFile.h"
#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "operations/TilesOperation.h"
#include "support/NumberParsing.h"
#include "web/EmbeddedFiles.h"
#include "web/PageConfig.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

/** Where the files of a static map go: the page at the top, tile (X, Y) of zoom Z at tiles/0/Z/X/Y.png. */
class PyramidFolder : public TileWriter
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

    /** Replaces a file with the bytes once they are all written; why not on failure. */
    std::optional<TileWriteFailure> writeFile(const fs::path& a_Path, const char* a_Data,
                                              std::size_t a_Size) const
    {
        if (wouldReplaceWorldFile(a_Path))
        {
            return TileWriteFailure{replacesWorldFileMessage(a_Path.string()), true};
        }
        AtomicOutputFile output(a_Path.string());
        std::string error;
        if (!output.open(error))
        {
            return TileWriteFailure{error};
        }
        if (output.device().write(a_Data, static_cast<qint64>(a_Size)) != static_cast<qint64>(a_Size))
        {
            return TileWriteFailure{"cannot write '" + a_Path.string() +
                                    "': " + output.device().errorString().toStdString()};
        }
        if (!output.commit(error))
        {
            return TileWriteFailure{error};
        }
        return std::nullopt;
    }

    std::optional<TileWriteFailure> write(const TileAddress& a_Tile, const QByteArray& a_Png) override
    {
        return writeFile(tilePath(a_Tile), a_Png.constData(), static_cast<std::size_t>(a_Png.size()));
    }

    std::string tileName(const TileAddress& a_Tile) const override { return tilePath(a_Tile).string(); }

private:
    fs::path m_Root;
    std::string m_WorldIni;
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
        m_Syntax.footer("One run writes at most " + std::to_string(TilesRequest::MaxTiles) +
                        " tiles over all zoom levels (with --shard, of its share).\n"
                        "Every count of threads gives the same files, and the union of the shards' files\n"
                        "is the unsharded folder.");
        m_Options.m_Request.m_Threads = a_Context.m_DefaultThreads;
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
        if (auto problem = m_Area.read(m_Options.m_Request.m_Area))
        {
            return problem;
        }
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
        std::tie(request.m_MinZoom, request.m_MaxZoom) = zooms;
        std::pair<int, int> share{request.m_ShardIndex, request.m_ShardCount};
        if (auto problem = m_Shard.read(share))
        {
            return problem;
        }
        std::tie(request.m_ShardIndex, request.m_ShardCount) = share;
        if (auto problem = m_Palette.read(request.m_Palette))
        {
            return problem;
        }
        return m_Threads.read(request.m_Threads);
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    /** Checks the page's targets and makes every folder before the first tile is drawn, so that an
     * unwritable target fails at once; the failure and its exit status. */
    std::optional<std::pair<std::string, int>> prepareFolder(const PyramidFolder& a_Folder,
                                                             const TilesOperation& a_Tiles) const;

    /** Writes the page last, so that a folder with a page has all of its share's tiles. */
    std::optional<TileWriteFailure> writePage(const PyramidFolder& a_Folder, StaticPyramid a_Page) const;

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
    const TilesRequest& request = m_Options.m_Request;
    const TilesOperation tiles(request);
    if (std::string problem = tiles.sizeProblem(); !problem.empty())
    {
        return fail(a_Streams, problem);
    }
    PyramidFolder folder(m_Options.m_OutputDir, m_Options.m_WorldIni);
    if (auto problem = prepareFolder(folder, tiles))
    {
        return fail(a_Streams, problem->first, problem->second);
    }

    // The first generator's configuration warnings go to standard error and on the page.
    WarningPrinter::print(a_Streams.m_Err, world->warningLines());
    StaticPyramid page;
    page.m_Warnings = world->warnings();
    page.m_Palette = request.m_Palette;
    std::optional<TerminalProgress> progress;
    if (a_Streams.m_ErrIsTerminal)
    {
        progress.emplace(a_Streams.m_Err, "drawing tiles");
    }
    WorldGenerators generators(*world);
    std::optional<TileWriteFailure> failure = tiles.run(generators, folder, progress ? &*progress : nullptr);
    if (!failure)
    {
        page.m_Seed = world->seed();
        page.m_Generator = world->generatorKind();
        page.m_Area = request.m_Area;
        page.m_MinZoom = request.m_MinZoom;
        page.m_MaxZoom = request.m_MaxZoom;
        failure = writePage(folder, std::move(page));
    }
    if (failure)
    {
        return fail(a_Streams, failure->m_Message, failure->m_Refused ? ExitUsage : ExitFailure);
    }
    return ExitSuccess;
}

/** The page's files: the configuration script, then the embedded files. */
std::vector<fs::path> pagePaths(const PyramidFolder& a_Folder)
{
    std::vector<fs::path> paths = {a_Folder.pagePath("config.js")};
    for (const EmbeddedFile& file : embeddedWebFiles())
    {
        paths.push_back(a_Folder.pagePath(file.m_Path));
    }
    return paths;
}

std::optional<std::pair<std::string, int>> TilesCommand::prepareFolder(const PyramidFolder& a_Folder,
                                                                       const TilesOperation& a_Tiles) const
{
    for (const fs::path& path : pagePaths(a_Folder))
    {
        if (a_Folder.wouldReplaceWorldFile(path))
        {
            return std::make_pair(replacesWorldFileMessage(path.string()), int{ExitUsage});
        }
    }
    if (auto problem = a_Folder.createFolder(a_Folder.root()))
    {
        return std::make_pair(*problem, int{ExitFailure});
    }
    const TilePyramid& pyramid = a_Tiles.pyramid();
    std::vector<std::vector<bool>> madeColumns;
    for (const TileLevel& level : pyramid.levels())
    {
        madeColumns.emplace_back(static_cast<std::size_t>(level.m_Width), false);
    }
    for (std::int64_t unit = 0; unit < a_Tiles.share().tileCount(); ++unit)
    {
        const auto [tile, level] = a_Tiles.share().tile(unit);
        const auto column = static_cast<std::size_t>(tile.m_X - pyramid.levels()[level].m_FirstX);
        if (!madeColumns[level][column])
        {
            if (auto problem = a_Folder.createFolder(a_Folder.columnFolder(tile.m_Zoom, tile.m_X)))
            {
                return std::make_pair(*problem, int{ExitFailure});
            }
            madeColumns[level][column] = true;
        }
    }
    return std::nullopt;
}

std::optional<TileWriteFailure> TilesCommand::writePage(const PyramidFolder& a_Folder,
                                                        StaticPyramid a_Page) const
{
    const std::string config = pageConfigScript(a_Page);
    std::vector<std::string_view> contents = {config};
    for (const EmbeddedFile& file : embeddedWebFiles())
    {
        contents.push_back(file.m_Content);
    }
    const std::vector<fs::path> paths = pagePaths(a_Folder);
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        if (auto problem = a_Folder.createFolder(paths[i].parent_path()))
        {
            return TileWriteFailure{*problem};
        }
        if (auto problem = a_Folder.writeFile(paths[i], contents[i].data(), contents[i].size()))
        {
            return problem;
        }
    }
    return std::nullopt;
}

} // namespace

extern const CommandDescriptor TilesCommandDescriptor = {
    "tiles", "write a static web map: a tile pyramid and its page", &declareCommand<TilesCommand>};
