/*
 * Lays out a static map on disk: a page at the top and PNG tiles in one folder per column. prepare
 * has to run first, because write creates no folders and relies on those that prepare made. write
 * may then run on several threads, and writePage comes last. Tiles and page files all go through
 * writeFile, which refuses to replace the world file and puts a target in place only once its
 * bytes are complete.
 */
#include "cli/PyramidFolder.h"

#include "cli/AtomicOutputFile.h"
#include "cli/CommandSupport.h"
#include "web/EmbeddedFiles.h"

#include <system_error>

PyramidFolder::PyramidFolder(const std::string& a_Root, const std::string& a_WorldIni)
    : m_Root(a_Root), m_WorldIni(a_WorldIni)
{
}

// Zoom 3, X 5 gives tiles/0/3/5 under the root; tilePath adds the file, so Y 7 becomes
// tiles/0/3/5/7.png.
PyramidFolder::Path PyramidFolder::columnFolder(int a_Zoom, int a_X) const
{
    return m_Root / "tiles" / "0" / std::to_string(a_Zoom) / std::to_string(a_X);
}

PyramidFolder::Path PyramidFolder::tilePath(const TileAddress& a_Tile) const
{
    return columnFolder(a_Tile.m_Zoom, a_Tile.m_X) / (std::to_string(a_Tile.m_Y) + ".png");
}

// The order is a contract with writePage, which pairs these paths with contents by index.
std::vector<PyramidFolder::Path> PyramidFolder::pagePaths() const
{
    std::vector<Path> paths = {m_Root / "config.js"};
    for (const EmbeddedFile& file : embeddedWebFiles())
    {
        paths.push_back(m_Root / Path(file.m_Path));
    }
    return paths;
}

std::optional<TileWriteFailure> PyramidFolder::createFolder(const Path& a_Folder) const
{
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing. A folder that
    // already exists is no error, so a run into an existing map works.
    std::filesystem::create_directories(a_Folder, error);
    if (error)
    {
        return TileWriteFailure{"cannot create the folder '" + a_Folder.string() + "': " + error.message()};
    }
    return std::nullopt;
}

std::optional<TileWriteFailure> PyramidFolder::writeFile(const Path& a_Path, std::string_view a_Bytes) const
{
    AtomicOutputFile output(a_Path.string());
    // Must come before open and commit, since commit is what replaces the target. The true marks
    // the failure as a refusal, unlike the input and output failures below.
    if (output.wouldReplace(m_WorldIni))
    {
        return TileWriteFailure{replacesWorldFileMessage(a_Path.string()), true};
    }
    std::string error;
    if (!output.open(error))
    {
        return TileWriteFailure{error};
    }
    if (!output.write(a_Bytes.data(), a_Bytes.size()))
    {
        return TileWriteFailure{"cannot write '" + a_Path.string() + "': " + output.writeFailure()};
    }
    if (!output.commit(error))
    {
        return TileWriteFailure{error};
    }
    return std::nullopt;
}

std::optional<TileWriteFailure> PyramidFolder::prepare(const TilesOperation& a_Tiles) const
{
    // All page targets are checked before the first folder is created, so a refusal here leaves no
    // new folders behind. Tile targets are checked one by one in writeFile.
    for (const Path& path : pagePaths())
    {
        if (AtomicOutputFile(path.string()).wouldReplace(m_WorldIni))
        {
            return TileWriteFailure{replacesWorldFileMessage(path.string()), true};
        }
    }
    if (auto problem = createFolder(m_Root))
    {
        return problem;
    }
    const TilePyramid& pyramid = a_Tiles.pyramid();
    // One flag per column of each level, so that a column's folder is created once and not again
    // for each of its tiles.
    std::vector<std::vector<bool>> madeColumns;
    for (const TileLevel& level : pyramid.levels())
    {
        madeColumns.emplace_back(static_cast<std::size_t>(level.m_Width), false);
    }
    for (std::int64_t unit = 0; unit < a_Tiles.share().tileCount(); ++unit)
    {
        const auto [tile, level] = a_Tiles.share().tile(unit);
        // Tile X counts from the level's first column: with m_FirstX = 10, a tile at X 12 uses
        // flag 2.
        const auto column = static_cast<std::size_t>(tile.m_X - pyramid.levels()[level].m_FirstX);
        if (!madeColumns[level][column])
        {
            if (auto problem = createFolder(columnFolder(tile.m_Zoom, tile.m_X)))
            {
                return problem;
            }
            madeColumns[level][column] = true;
        }
    }
    return std::nullopt;
}

// Each call builds its own output file and only reads m_Root and m_WorldIni, so concurrent calls
// for different tiles share no changing state.
std::optional<TileWriteFailure> PyramidFolder::write(const TileAddress& a_Tile, const std::string& a_Png)
{
    return writeFile(tilePath(a_Tile), a_Png);
}

std::optional<TileWriteFailure> PyramidFolder::writePage(const StaticPyramid& a_Page) const
{
    const std::string config = pageConfigScript(a_Page);
    // These are views, so config must live until the loop ends. Entry i belongs to pagePaths()[i]:
    // the script first, then the embedded files in the same order. A file added to one list has to
    // be added to the other.
    std::vector<std::string_view> contents = {config};
    for (const EmbeddedFile& file : embeddedWebFiles())
    {
        contents.push_back(file.m_Content);
    }
    const std::vector<Path> paths = pagePaths();
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        // An embedded file's path may contain folders of its own, which prepare does not create.
        if (auto problem = createFolder(paths[i].parent_path()))
        {
            return problem;
        }
        if (auto problem = writeFile(paths[i], contents[i]))
        {
            return problem;
        }
    }
    return std::nullopt;
}
