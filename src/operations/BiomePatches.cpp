/*
 * Measures the connected patches of equal biome in an area that arrives as blocks of rows.
 * RowLabeller labels one block with a union-find, tallies the patches that touch neither its first
 * nor its last row and hands on the others as open. PatchFrontier joins those to the patches still
 * open from the rows above, so blocks must be appended from top to bottom with one width, and
 * finish closes what is left. Columns are counted during labelling, a patch only once it is
 * complete.
 */
#include "operations/BiomePatches.h"

#include <algorithm>
#include <numeric>

namespace
{

// Marks a root that has no number yet in m_Open and m_NewIndex; the numbers handed out count up
// from 0.
constexpr std::uint32_t NotOpen = 0xFFFFFFFFu;

/** The root of a_Label's set; each set's root is its smallest label, so parents never exceed
 * their children. */
std::uint32_t findRoot(std::vector<std::uint32_t>& a_Parent, std::uint32_t a_Label)
{
    while (a_Parent[a_Label] != a_Label)
    {
        // Halves the path on the way up: with parents 3 to 2 to 1 to 0, looking up 3 points 3 at 1
        // and 1 at 0. Roots stay the same, later lookups get shorter.
        a_Parent[a_Label] = a_Parent[a_Parent[a_Label]];
        a_Label = a_Parent[a_Label];
    }
    return a_Label;
}

void unite(std::vector<std::uint32_t>& a_Parent, std::uint32_t a_First, std::uint32_t a_Second)
{
    const std::uint32_t first = findRoot(a_Parent, a_First);
    const std::uint32_t second = findRoot(a_Parent, a_Second);
    // Hanging the larger root under the smaller keeps parents below their children, which flatten
    // needs. If both are already in one set, this rewrites the root's own value.
    a_Parent[std::max(first, second)] = std::min(first, second);
}

/** Points every label straight at its root: one pass in label order, as parents come first. */
void flatten(std::vector<std::uint32_t>& a_Parent)
{
    for (std::uint32_t& parent : a_Parent)
    {
        parent = a_Parent[parent];
    }
}

} // namespace

// Leaves m_Columns alone, since label counts the columns separately.
void BiomeTally::addPatch(BiomeType a_Biome, std::uint64_t a_Size)
{
    BiomeFigures& figures = (*this)[a_Biome];
    ++figures.m_Patches;
    figures.m_LargestPatch = std::max(figures.m_LargestPatch, a_Size);
}

void BiomeTally::add(const BiomeTally& a_Other)
{
    const auto addFigures = [](BiomeFigures& a_Into, const BiomeFigures& a_From)
    {
        a_Into.m_Columns += a_From.m_Columns;
        a_Into.m_Patches += a_From.m_Patches;
        // The two tallies hold separate patches, so sizes 3 and 5 give 5, not 8.
        a_Into.m_LargestPatch = std::max(a_Into.m_LargestPatch, a_From.m_LargestPatch);
    };
    for (std::size_t index = 0; index < m_Table.size(); ++index)
    {
        addFigures(m_Table[index], a_Other.m_Table[index]);
    }
    for (const auto& [biome, figures] : a_Other.m_Other)
    {
        addFigures(m_Other[biome], figures);
    }
}

std::vector<std::pair<int, BiomeFigures>> BiomeTally::entries() const
{
    std::vector<std::pair<int, BiomeFigures>> entries;
    const auto keep = [&](int a_Biome, const BiomeFigures& a_Figures)
    {
        // Either figure is enough: the tally that PatchFrontier collects has patches but no
        // columns.
        if ((a_Figures.m_Columns != 0) || (a_Figures.m_Patches != 0))
        {
            entries.emplace_back(a_Biome, a_Figures);
        }
    };
    for (const auto& [biome, figures] : m_Other)
    {
        if (biome < -1)
        {
            keep(biome, figures);
        }
    }
    for (std::size_t index = 0; index < m_Table.size(); ++index)
    {
        // Slot 0 is biome -1, so slot 5 is biome 4. The values of m_Other below -1 go before the
        // table and the others after it.
        keep(static_cast<int>(index) - 1, m_Table[index]);
    }
    for (const auto& [biome, figures] : m_Other)
    {
        if (biome > -1)
        {
            keep(biome, figures);
        }
    }
    return entries;
}

void BiomeTally::clear()
{
    std::fill(m_Table.begin(), m_Table.end(), BiomeFigures{});
    m_Other.clear();
}

void RowLabeller::label(const BiomeType* a_Biomes, int a_Width, int a_Rows, RowPatches& a_Patches)
{
    const std::size_t width = static_cast<std::size_t>(a_Width);
    const std::size_t pixels = width * static_cast<std::size_t>(a_Rows);
    labelPixels(a_Biomes, width, pixels);

    // The patches that reach the first or the last row stay open, numbered as met along those rows.
    a_Patches.m_Tally.clear();
    a_Patches.m_Sizes.clear();
    a_Patches.m_Biomes.clear();
    m_Open.assign(m_Parent.size(), NotOpen);
    openEdge(m_Labels.data(), width, a_Patches, a_Patches.m_Top);
    // Needs at least one row: with width 4 and 3 rows, the last row starts at 12 - 4 = 8. With a
    // single row both edges are the same pixels and get the same numbers.
    openEdge(m_Labels.data() + (pixels - width), width, a_Patches, a_Patches.m_Bottom);

    for (std::uint32_t label = 0; label < m_Parent.size(); ++label)
    {
        if (m_Parent[label] != label)
        {
            continue;
        }
        // Open patches have their columns counted here too. PatchFrontier later adds only their
        // patch count and size, so no column is counted twice.
        a_Patches.m_Tally[m_LabelBiomes[label]].m_Columns += m_Sizes[label];
        if (m_Open[label] == NotOpen)
        {
            a_Patches.m_Tally.addPatch(m_LabelBiomes[label], m_Sizes[label]);
        }
    }
}

void RowLabeller::labelPixels(const BiomeType* a_Biomes, std::size_t a_Width, std::size_t a_Pixels)
{
    m_Labels.resize(a_Pixels);
    m_Parent.clear();
    m_LabelBiomes.clear();
    // Each pixel joins its left and upper neighbours of the same biome; a pixel with neither starts
    // a label of its own.
    for (std::size_t rowStart = 0; rowStart < a_Pixels; rowStart += a_Width)
    {
        const BiomeType* row = a_Biomes + rowStart;
        std::uint32_t* labels = m_Labels.data() + rowStart;
        const BiomeType* above = (rowStart > 0) ? row - a_Width : nullptr;
        const std::uint32_t* labelsAbove = labels - a_Width;
        for (std::size_t x = 0; x < a_Width; ++x)
        {
            const BiomeType biome = row[x];
            // Only the left and upper pixels are compared, so patches that touch at a corner stay
            // separate.
            const bool joinsAbove = (above != nullptr) && (above[x] == biome);
            std::uint32_t label;
            if ((x > 0) && (row[x - 1] == biome))
            {
                label = labels[x - 1];
                if (joinsAbove && (labelsAbove[x] != label))
                {
                    // Two labels turn out to be one patch. For rows A B A and A A A, the first row
                    // gets labels 0 1 2; the last pixel has 0 on its left and 2 above, so 2 goes
                    // under 0, and the sizes end as 5, 1 and 0.
                    unite(m_Parent, label, labelsAbove[x]);
                }
            }
            else if (joinsAbove)
            {
                label = labelsAbove[x];
            }
            else
            {
                label = static_cast<std::uint32_t>(m_Parent.size());
                m_Parent.push_back(label);
                m_LabelBiomes.push_back(biome);
            }
            labels[x] = label;
        }
    }
    flatten(m_Parent);
    m_Sizes.assign(m_Parent.size(), 0);
    for (const std::uint32_t label : m_Labels)
    {
        ++m_Sizes[m_Parent[label]];
    }
}

// Numbers the patches along one edge row and stores each pixel's number in a_Edge. Both calls
// share m_Open, so a patch that reaches both edges keeps one number and is listed once. The labels
// must be flattened first, as a single step has to reach the root.
void RowLabeller::openEdge(const std::uint32_t* a_Labels, std::size_t a_Width, RowPatches& a_Patches,
                           std::vector<std::uint32_t>& a_Edge)
{
    a_Edge.resize(a_Width);
    for (std::size_t x = 0; x < a_Width; ++x)
    {
        const std::uint32_t root = m_Parent[a_Labels[x]];
        if (m_Open[root] == NotOpen)
        {
            m_Open[root] = static_cast<std::uint32_t>(a_Patches.m_Sizes.size());
            a_Patches.m_Sizes.push_back(m_Sizes[root]);
            a_Patches.m_Biomes.push_back(m_LabelBiomes[root]);
        }
        a_Edge[x] = m_Open[root];
    }
}

// Puts old and new open patches into one numbering: those from above keep their index, those of
// a_Rows follow from above onwards. Old sizes 5 and 3 that both touch a new patch of 4 in the same
// biome become one patch of 12. a_Rows.m_Tally is not read here, so the caller has to add it.
void PatchFrontier::append(const RowPatches& a_Rows)
{
    const std::uint32_t above = static_cast<std::uint32_t>(m_Sizes.size());
    const std::size_t count = above + a_Rows.m_Sizes.size();
    m_Parent.resize(count);
    std::iota(m_Parent.begin(), m_Parent.end(), 0u);
    // With nothing open, as on the first block, there is no row to join.
    if (above != 0)
    {
        for (std::size_t x = 0; x < m_Row.size(); ++x)
        {
            const std::uint32_t upper = m_Row[x];
            const std::uint32_t lower = a_Rows.m_Top[x];
            if (m_Biomes[upper] == a_Rows.m_Biomes[lower])
            {
                unite(m_Parent, upper, above + lower);
            }
        }
    }
    flatten(m_Parent);

    // Reads m_Biomes, so it is valid only until the swap below. A root's biome stands for its
    // whole set, as only equal biomes are united.
    const auto biomeOf = [&](std::uint32_t a_Patch)
    { return (a_Patch < above) ? m_Biomes[a_Patch] : a_Rows.m_Biomes[a_Patch - above]; };
    m_JoinedSizes.assign(count, 0);
    for (std::uint32_t patch = 0; patch < count; ++patch)
    {
        m_JoinedSizes[m_Parent[patch]] += (patch < above) ? m_Sizes[patch] : a_Rows.m_Sizes[patch - above];
    }

    // The patches that reach the new last row stay open; every other one is complete.
    m_NewIndex.assign(count, NotOpen);
    m_NextSizes.clear();
    m_NextBiomes.clear();
    m_Row.resize(a_Rows.m_Bottom.size());
    for (std::size_t x = 0; x < a_Rows.m_Bottom.size(); ++x)
    {
        const std::uint32_t root = m_Parent[above + a_Rows.m_Bottom[x]];
        if (m_NewIndex[root] == NotOpen)
        {
            m_NewIndex[root] = static_cast<std::uint32_t>(m_NextSizes.size());
            m_NextSizes.push_back(m_JoinedSizes[root]);
            m_NextBiomes.push_back(biomeOf(root));
        }
        m_Row[x] = m_NewIndex[root];
    }
    for (std::uint32_t patch = 0; patch < count; ++patch)
    {
        // Only roots count, since a joined patch would otherwise be closed once for each of its
        // parts.
        if ((m_Parent[patch] == patch) && (m_NewIndex[patch] == NotOpen))
        {
            m_Closed.addPatch(biomeOf(patch), m_JoinedSizes[patch]);
        }
    }
    // m_Row already holds the new numbers, so sizes and biomes must change over with it.
    m_Sizes.swap(m_NextSizes);
    m_Biomes.swap(m_NextBiomes);
}

// Call after the last block: what is still open can grow no further. Emptying the state lets the
// next append start a new area.
void PatchFrontier::finish(BiomeTally& a_Tally)
{
    for (std::size_t patch = 0; patch < m_Sizes.size(); ++patch)
    {
        m_Closed.addPatch(m_Biomes[patch], m_Sizes[patch]);
    }
    m_Sizes.clear();
    m_Biomes.clear();
    m_Row.clear();
    a_Tally.add(m_Closed);
    m_Closed.clear();
}
