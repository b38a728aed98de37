#pragma once

// Counting a picture's biomes and their patches (pixels of one biome joined through edges) over
// runs of rows, so that a view is counted a slab of rows at a time.

#include "generating/BiomeDef.h"

#include <cstdint>
#include <map>
#include <vector>

/** What a view holds of one biome. */
struct BiomeFigures
{
    std::uint64_t m_Columns = 0;
    std::uint64_t m_Patches = 0;
    std::uint64_t m_LargestPatch = 0;
};

/** Figures per biome id: the catalogue's ids in a table, any other id on the side. */
class BiomeTally
{
public:
    BiomeTally() : m_Table(TableSize) {}

    BiomeFigures& operator[](BiomeType a_Biome)
    {
        const int index = static_cast<int>(a_Biome) + 1;
        return ((index >= 0) && (index < TableSize)) ? m_Table[static_cast<std::size_t>(index)]
                                                     : m_Other[static_cast<int>(a_Biome)];
    }

    /** Counts a patch of a_Size pixels of a_Biome. */
    void addPatch(BiomeType a_Biome, std::uint64_t a_Size);

    /** Adds a_Other's columns and patches; the largest patch is the larger one. */
    void add(const BiomeTally& a_Other);

    /** Every biome with a column or a patch, by ascending id. */
    std::vector<std::pair<int, BiomeFigures>> entries() const;

    void clear();

private:
    // Ids -1 (no biome) to 255 at id + 1.
    static constexpr int TableSize = 257;
    std::vector<BiomeFigures> m_Table;
    std::map<int, BiomeFigures> m_Other;
};

/**
 * The patches of a run of rows: the columns of every biome and the patches that touch neither the
 * first nor the last row are in m_Tally; those that touch either are open, numbered from 0, for
 * the rows above and below to join.
 */
struct RowPatches
{
    BiomeTally m_Tally;
    /** The open patch of each pixel of the first and of the last row. */
    std::vector<std::uint32_t> m_Top;
    std::vector<std::uint32_t> m_Bottom;
    /** Per open patch: its pixels within the rows, and its biome. */
    std::vector<std::uint64_t> m_Sizes;
    std::vector<BiomeType> m_Biomes;
};

/** Finds the patches of runs of rows; one per worker, its buffers reused from run to run. */
class RowLabeller
{
public:
    /** The patches of a_Rows rows of a_Width biomes each, row by row. */
    void label(const BiomeType* a_Biomes, int a_Width, int a_Rows, RowPatches& a_Patches);

private:
    /** Labels a_Pixels pixels, rows of a_Width, so that each patch's labels share a root, and
     * counts each root's pixels. */
    void labelPixels(const BiomeType* a_Biomes, std::size_t a_Width, std::size_t a_Pixels);

    /** Opens the patches that an edge row of a_Labels reaches, and gives each pixel of a_Edge its open patch.
     */
    void openEdge(const std::uint32_t* a_Labels, std::size_t a_Width, RowPatches& a_Patches,
                  std::vector<std::uint32_t>& a_Edge);

    std::vector<std::uint32_t> m_Labels;
    std::vector<std::uint32_t> m_Parent;
    std::vector<BiomeType> m_LabelBiomes;
    std::vector<std::uint64_t> m_Sizes;
    std::vector<std::uint32_t> m_Open;
};

/**
 * Joins runs of rows, each below the last, into the patches of the whole picture: it keeps the open
 * patches of the last row joined and counts each patch once it can grow no more.
 */
class PatchFrontier
{
public:
    /** Joins the rows below those joined so far; their own figures stay in a_Rows.m_Tally. */
    void append(const RowPatches& a_Rows);

    /** Counts the patches still open, at the picture's bottom edge, and hands over every patch
     * counted into a_Tally. */
    void finish(BiomeTally& a_Tally);

private:
    BiomeTally m_Closed;
    // The open patches of the last row: each pixel's, and each patch's size and biome.
    std::vector<std::uint32_t> m_Row;
    std::vector<std::uint64_t> m_Sizes;
    std::vector<BiomeType> m_Biomes;
    // Working space of append().
    std::vector<std::uint32_t> m_Parent;
    std::vector<std::uint64_t> m_JoinedSizes;
    std::vector<std::uint32_t> m_NewIndex;
    std::vector<std::uint64_t> m_NextSizes;
    std::vector<BiomeType> m_NextBiomes;
};
