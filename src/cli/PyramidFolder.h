#pragma once

// The folder that `biomemap tiles` writes: the page at the top, tile (X, Y) of zoom Z at
// tiles/0/Z/X/Y.png.

#include "operations/TilesOperation.h"
#include "web/PageConfig.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** The tile writer of a static map's folder, and the page beside the tiles. */
class PyramidFolder : public TileWriter
{
public:
    /** The folder a_Root; a_WorldIni, the world file, is never replaced by any file of it. */
    PyramidFolder(const std::string& a_Root, const std::string& a_WorldIni);

    /**
     * Checks the page's targets and makes the folder and every tile column's folder of the run, so
     * that an unwritable target fails before the first tile is drawn. A refusal names a target that
     * would replace the world file.
     */
    std::optional<TileWriteFailure> prepare(const TilesOperation& a_Tiles) const;

    /** Replaces a tile's file once it is all written; called from several threads at once. */
    std::optional<TileWriteFailure> write(const TileAddress& a_Tile, const std::string& a_Png) override;

    std::string tileName(const TileAddress& a_Tile) const override { return tilePath(a_Tile).string(); }

    /** Writes the page, last, so that a folder with a page has all of its share's tiles. */
    std::optional<TileWriteFailure> writePage(const StaticPyramid& a_Page) const;

private:
    using Path = std::filesystem::path;

    /** The folder of one tile column. */
    Path columnFolder(int a_Zoom, int a_X) const;
    Path tilePath(const TileAddress& a_Tile) const;

    /** The page's files: the configuration script, then the embedded files. */
    std::vector<Path> pagePaths() const;

    /** Creates a folder and its parents; the reason when that fails. */
    std::optional<TileWriteFailure> createFolder(const Path& a_Folder) const;

    /** Replaces a file with the bytes once they are all written; why not on failure. */
    std::optional<TileWriteFailure> writeFile(const Path& a_Path, std::string_view a_Bytes) const;

    Path m_Root;
    std::string m_WorldIni;
};
