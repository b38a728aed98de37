/*
 * Compares two worlds over one view and writes the result as JSON or text. compareWorlds() has
 * both worlds sampled slab by slab into a ChangeCounter, whose parts are single rows run on
 * several workers. Each worker counts into a ChangeTally of its own and, when a picture is wanted,
 * paints its row straight into the outcome's picture. Once sampling has ended, the tallies are
 * added up and describe() turns the sum into sorted lists. compareJson() and compareText() read
 * nothing but that outcome.
 */
#include "operations/CompareOperation.h"

#include "operations/BiomePatches.h"
#include "operations/FigureText.h"
#include "operations/StatsOperation.h"
#include "render/BiomeCatalogueView.h"
#include "render/BiomeSlabs.h"
#include "render/PictureMemory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{

// Ids -1 (no biome) to 255 have a place in the tables, at id + 1; any other id is kept on the side.
constexpr int TableSize = 257;

// The place of a biome in the tables: id -1 gives 0 and id 255 gives 256. A result of -1 means
// that the id has no place (-2 or 256, say), not that the biome is -1, so callers must test it
// before indexing.
int tableIndex(BiomeType a_Biome)
{
    const int index = static_cast<int>(a_Biome) + 1;
    return ((index >= 0) && (index < TableSize)) ? index : -1;
}

/** One worker's counts: columns per biome in A and in B, and changed columns per pair. */
class alignas(64) ChangeTally
{
public:
    // One flat square of 257 * 257 = 66049 counters, a row per biome of A and a column per biome
    // of B. It takes about half a megabyte per tally, in return for counting a change without a
    // map lookup.
    ChangeTally() : m_Pairs(static_cast<std::size_t>(TableSize) * TableSize, 0) {}

    void count(BiomeType a_A, BiomeType a_B)
    {
        // Both sides are counted before the test for equality, so unchanged columns are in both
        // totals and A's columns add up to the same number as B's.
        ++m_A[a_A].m_Columns;
        ++m_B[a_B].m_Columns;
        if (a_A == a_B)
        {
            return;
        }
        ++m_Changed;
        const int from = tableIndex(a_A);
        const int to = tableIndex(a_B);
        if ((from >= 0) && (to >= 0))
        {
            // A change from biome 1 to biome 4 has from = 2 and to = 5, so it is counted at 2 *
            // 257 + 5 = 519; describe() reverses this.
            ++m_Pairs[static_cast<std::size_t>(from) * TableSize + static_cast<std::size_t>(to)];
        }
        else
        {
            // One id outside the tables is enough to send the pair here, where the key holds the
            // plain ids, without the + 1.
            ++m_OtherPairs[{static_cast<int>(a_A), static_cast<int>(a_B)}];
        }
    }

    // Adds another worker's counts to these. Everything is a sum, so neither the order of the
    // calls nor the way rows were shared among workers changes the result.
    void add(const ChangeTally& a_Other)
    {
        m_A.add(a_Other.m_A);
        m_B.add(a_Other.m_B);
        m_Changed += a_Other.m_Changed;
        for (std::size_t index = 0; index < m_Pairs.size(); ++index)
        {
            m_Pairs[index] += a_Other.m_Pairs[index];
        }
        for (const auto& [pair, columns] : a_Other.m_OtherPairs)
        {
            m_OtherPairs[pair] += columns;
        }
    }

    /** Fills the outcome's figures from the counts. */
    void describe(CompareOutcome& a_Outcome) const
    {
        a_Outcome.m_Changed = m_Changed;
        std::map<int, BiomeColumnsAB> biomes;
        for (const auto& [biome, figures] : m_A.entries())
        {
            // emplace() leaves an existing entry alone and returns it either way, so a biome found
            // in both worlds gets one row, and one found in a single world keeps 0 for the other.
            // The map also puts the rows in ascending order of id.
            biomes.emplace(biome, BiomeColumnsAB{biome, 0, 0}).first->second.m_ColumnsA = figures.m_Columns;
        }
        for (const auto& [biome, figures] : m_B.entries())
        {
            biomes.emplace(biome, BiomeColumnsAB{biome, 0, 0}).first->second.m_ColumnsB = figures.m_Columns;
        }
        for (const auto& [biome, columns] : biomes)
        {
            a_Outcome.m_Biomes.push_back(columns);
        }

        std::vector<BiomeTransition> transitions;
        for (std::size_t index = 0; index < m_Pairs.size(); ++index)
        {
            if (m_Pairs[index] != 0)
            {
                // Undoes the index made in count(): 519 / 257 = 2 gives biome 1, and 519 % 257 = 5
                // gives biome 4.
                transitions.push_back(BiomeTransition{static_cast<int>(index / TableSize) - 1,
                                                      static_cast<int>(index % TableSize) - 1,
                                                      m_Pairs[index]});
            }
        }
        for (const auto& [pair, columns] : m_OtherPairs)
        {
            transitions.push_back(BiomeTransition{pair.first, pair.second, columns});
        }
        // No two transitions share both ids, so the tie-break leaves no equal elements and the
        // order is fully determined, although std::sort is not stable.
        std::sort(transitions.begin(), transitions.end(),
                  [](const BiomeTransition& a_First, const BiomeTransition& a_Second)
                  {
                      if (a_First.m_Columns != a_Second.m_Columns)
                      {
                          return a_First.m_Columns > a_Second.m_Columns;
                      }
                      return std::make_pair(a_First.m_From, a_First.m_To) <
                             std::make_pair(a_Second.m_From, a_Second.m_To);
                  });
        // Cut only after sorting, so that the transitions dropped are the smallest. The min()
        // keeps resize() from padding a shorter list with empty entries.
        transitions.resize(std::min(transitions.size(), CompareRequest::MaxTransitions));
        a_Outcome.m_Transitions = std::move(transitions);
    }

private:
    BiomeTally m_A;
    BiomeTally m_B;
    // Kept apart from the pairs because the outcome lists at most MaxTransitions of them, whose
    // columns need not add up to every change.
    std::uint64_t m_Changed = 0;
    std::vector<std::uint64_t> m_Pairs;
    std::map<std::pair<int, int>, std::uint64_t> m_OtherPairs;
};

/** A biome's colour and its faded colour, looked up once per id of the tables. */
class DifferenceColours
{
public:
    explicit DifferenceColours(BiomePalette a_Palette) : m_Palette(a_Palette)
    {
        // Index 0 stands for id -1, the same shift as in tableIndex(); the two must agree.
        for (int index = 0; index < TableSize; ++index)
        {
            m_Colours[static_cast<std::size_t>(index)] =
                BiomeColour(static_cast<BiomeType>(index - 1), a_Palette);
            m_Faded[static_cast<std::size_t>(index)] =
                fadedColour(m_Colours[static_cast<std::size_t>(index)]);
        }
    }

    std::uint32_t colour(BiomeType a_Biome) const
    {
        const int index = tableIndex(a_Biome);
        // An id outside the tables has its colour worked out on each call, which is why the
        // palette is kept.
        return (index >= 0) ? m_Colours[static_cast<std::size_t>(index)] : BiomeColour(a_Biome, m_Palette);
    }

    std::uint32_t faded(BiomeType a_Biome) const
    {
        const int index = tableIndex(a_Biome);
        return (index >= 0) ? m_Faded[static_cast<std::size_t>(index)]
                            : fadedColour(BiomeColour(a_Biome, m_Palette));
    }

private:
    BiomePalette m_Palette;
    std::uint32_t m_Colours[TableSize];
    std::uint32_t m_Faded[TableSize];
};

/** Counts each slab's columns, and paints them, in runs of rows on the workers. */
class ChangeCounter : public SlabConsumer
{
public:
    // a_Workers must exceed every worker number that part() is given, as it indexes the tallies. A
    // null a_Picture means that columns are only counted; otherwise the picture must outlive the
    // sampling.
    ChangeCounter(std::size_t a_Workers, Picture* a_Picture, BiomePalette a_Palette)
        : m_Tallies(a_Workers), m_Picture(a_Picture), m_Colours(a_Palette)
    {
    }

    std::size_t partCount(const BiomeSlab& a_Slab) const override
    {
        return static_cast<std::size_t>(a_Slab.m_Rows);
    }

    void part(const BiomeSlab& a_Slab, std::size_t a_Part, std::size_t a_Worker) override
    {
        const std::size_t width = static_cast<std::size_t>(a_Slab.m_Width);
        // Entry 0 is world A and entry 1 world B, the order in which compareWorlds() hands the
        // generator lists to sample(). Rows lie end to end, so a part starts a_Part * width biomes
        // in.
        const BiomeType* rowA = a_Slab.m_Biomes[0] + a_Part * width;
        const BiomeType* rowB = a_Slab.m_Biomes[1] + a_Part * width;
        ChangeTally& tally = m_Tallies[a_Worker];
        for (std::size_t x = 0; x < width; ++x)
        {
            tally.count(rowA[x], rowB[x]);
        }
        if (m_Picture == nullptr)
        {
            return;
        }
        // a_Part counts from the slab's first row, so part 3 of a slab starting at row 64 paints
        // picture row 67. The row is widened before the multiplication, so the byte offset of a
        // large picture is not computed in int.
        unsigned char* pixels = m_Picture->bits() + (static_cast<std::ptrdiff_t>(a_Slab.m_FirstRow) +
                                                     static_cast<std::ptrdiff_t>(a_Part)) *
                                                        m_Picture->bytesPerLine();
        for (std::size_t x = 0; x < width; ++x)
        {
            // Where the biomes are equal, either row would give the same faded colour; where they
            // differ, B's full colour shows what the column became.
            const std::uint32_t colour =
                (rowA[x] == rowB[x]) ? m_Colours.faded(rowA[x]) : m_Colours.colour(rowB[x]);
            // Copied as bytes, since the picture's memory is reached through an unsigned char
            // pointer; this needs no aligned address and breaks no aliasing rule.
            std::memcpy(pixels + x * sizeof(colour), &colour, sizeof(colour));
        }
    }

    // Nothing is left to do per slab: part() has already counted and painted its rows.
    void done(const BiomeSlab&) override {}

    /** Every worker's counts together. */
    ChangeTally total() const
    {
        // Reads the tallies without a lock, so it must run only after the workers have finished.
        ChangeTally total;
        for (const ChangeTally& tally : m_Tallies)
        {
            total.add(tally);
        }
        return total;
    }

private:
    // One per worker, so count() needs no lock. The class is aligned to 64 bytes to keep the
    // members of neighbouring tallies off a shared cache line.
    std::vector<ChangeTally> m_Tallies;
    Picture* m_Picture;
    DifferenceColours m_Colours;
};

} // namespace

std::string CompareRequest::problem() const
{
    // A picture brings the view's own limits. Without one only counts are kept, so the request is
    // judged as a stats request over the same view.
    return m_Picture ? m_View.problem() : StatsRequest{m_View, m_Threads}.problem();
}

std::string CompareRequest::pictureProblem() const
{
    return m_Picture ? m_View.pictureProblem() : std::string();
}

// Works on the four bytes alike, whatever their order. A channel of 0 becomes 127, 100 becomes 177
// and 255 stays 255, so 0xFF204060 turns into 0xFF8F9FAF. The largest sum, 510, halves to 255, so
// no channel spills into the next.
std::uint32_t fadedColour(std::uint32_t a_Colour)
{
    std::uint32_t faded = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const std::uint32_t channel = (a_Colour >> shift) & 0xFFu;
        faded |= ((channel + 255u) >> 1) << shift;
    }
    return faded;
}

CompareOutcome compareWorlds(const CompareRequest& a_Request, GeneratorSource& a_A, GeneratorSource& a_B,
                             const JobControl& a_Job)
{
    CompareOutcome outcome;
    outcome.m_View = a_Request.m_View;
    if (a_Request.m_Picture)
    {
        outcome.m_Picture = Picture(a_Request.m_View.m_Width, a_Request.m_View.m_Height);
        if (outcome.m_Picture.isNull())
        {
            // Returns before any generator is taken, so there is nothing to give back; m_Complete
            // is still false and the figures are empty.
            return outcome;
        }
    }
    const BiomeSlabs slabs(a_Request.m_View);
    // At least one worker, even for a thread count of 0 or less, and no more than there are bands:
    // 16 threads over 5 bands make 5 workers. The inner max() keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    const std::size_t workers =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(a_Request.m_Threads, 1)), 1,
                                std::max<std::size_t>(slabs.bandCount(), 1));
    if (a_Request.m_Picture)
    {
        prefaultInParallel(outcome.m_Picture.bits(), outcome.m_Picture.sizeInBytes(), workers);
    }
    GeneratorList generatorsA = a_A.take(workers);
    GeneratorList generatorsB = a_B.take(workers);
    // The counter points into outcome, so outcome must stay where it is until sampling ends.
    ChangeCounter counter(workers, a_Request.m_Picture ? &outcome.m_Picture : nullptr, a_Request.m_Palette);
    outcome.m_Complete = slabs.sample({&generatorsA, &generatorsB}, workers, a_Job, counter);
    a_A.giveBack(std::move(generatorsA));
    a_B.giveBack(std::move(generatorsB));
    // Runs for a stopped job too, whose outcome then holds the columns counted so far.
    counter.total().describe(outcome);
    return outcome;
}

std::string compareJson(const CompareOutcome& a_Outcome)
{
    // Each side is widened first, as the product can exceed an int: 100000 x 100000 is already
    // 10000000000.
    const std::uint64_t columns = static_cast<std::uint64_t>(a_Outcome.m_View.m_Width) *
                                  static_cast<std::uint64_t>(a_Outcome.m_View.m_Height);
    std::string json = "{\"columns\": " + std::to_string(columns) +
                       ", \"changed\": " + std::to_string(a_Outcome.m_Changed) +
                       ", \"changed_share\": " + shareText(a_Outcome.m_Changed, columns) + ", \"biomes\": [";
    for (std::size_t index = 0; index < a_Outcome.m_Biomes.size(); ++index)
    {
        const BiomeColumnsAB& biome = a_Outcome.m_Biomes[index];
        json += (index == 0) ? "\n  " : ",\n  ";
        // The JSON is put together by hand, one entry per line; the name alone goes through the
        // library, which quotes and escapes it.
        json += "{\"id\": " + std::to_string(biome.m_Biome) +
                ", \"name\": " + nlohmann::json(firstBiomeName(biome.m_Biome)).dump() +
                ", \"columns_a\": " + std::to_string(biome.m_ColumnsA) +
                ", \"columns_b\": " + std::to_string(biome.m_ColumnsB) + "}";
    }
    // An empty list closes on the line that opened it, as []; a filled one closes on a line of its
    // own.
    json += a_Outcome.m_Biomes.empty() ? "], \"transitions\": [" : "\n], \"transitions\": [";
    for (std::size_t index = 0; index < a_Outcome.m_Transitions.size(); ++index)
    {
        const BiomeTransition& transition = a_Outcome.m_Transitions[index];
        json += (index == 0) ? "\n  " : ",\n  ";
        json += "{\"from\": " + std::to_string(transition.m_From) +
                ", \"to\": " + std::to_string(transition.m_To) +
                ", \"columns\": " + std::to_string(transition.m_Columns) + "}";
    }
    json += a_Outcome.m_Transitions.empty() ? "]}\n" : "\n]}\n";
    return json;
}

std::string compareText(const CompareOutcome& a_Outcome)
{
    const MapView& view = a_Outcome.m_View;
    const std::uint64_t columns =
        static_cast<std::uint64_t>(view.m_Width) * static_cast<std::uint64_t>(view.m_Height);
    std::string text = viewSizeText(view.m_Width, view.m_Height, view.m_BlocksPerPixel) + ": " +
                       std::to_string(columns) + " columns, " + std::to_string(a_Outcome.m_Changed) +
                       " changed (" + percentText(a_Outcome.m_Changed, columns) + "%)\n";
    char line[256];
    // The column widths match those of the rows below, so the two formats have to change together.
    std::snprintf(line, sizeof(line), "%5s  %-22s %12s %12s\n", "id", "biome", "columns A", "columns B");
    text += line;
    for (const BiomeColumnsAB& biome : a_Outcome.m_Biomes)
    {
        // The casts make the arguments match %llu on platforms where std::uint64_t is another
        // type, such as unsigned long.
        std::snprintf(line, sizeof(line), "%5d  %-22s %12llu %12llu\n", biome.m_Biome,
                      firstBiomeName(biome.m_Biome).c_str(),
                      static_cast<unsigned long long>(biome.m_ColumnsA),
                      static_cast<unsigned long long>(biome.m_ColumnsB));
        text += line;
    }
    if (!a_Outcome.m_Transitions.empty())
    {
        text += "changes, most columns first:\n";
    }
    for (const BiomeTransition& transition : a_Outcome.m_Transitions)
    {
        // The percentage is of all the view's columns, not of the changed ones, so the listed
        // shares add up to at most the one in the summary line.
        text += "  " + firstBiomeName(transition.m_From) + " (" + std::to_string(transition.m_From) +
                ") -> " + firstBiomeName(transition.m_To) + " (" + std::to_string(transition.m_To) +
                "): " + std::to_string(transition.m_Columns) + " columns (" +
                percentText(transition.m_Columns, columns) + "%)\n";
    }
    return text;
}
