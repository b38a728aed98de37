/*
 * Counts the columns and patches of each biome in a view slab by slab, then words the result as
 * JSON, CSV or a table. biomeStats() feeds the slabs to a PatchCounter, whose workers label
 * separate runs of rows; the runs are joined in row order after each slab, and the open patches
 * are settled at the end. The three writers work from the finished outcome alone and measure
 * shares against the whole view, so after an early stop the shares add up to less than one.
 */
#include "operations/StatsOperation.h"

#include "operations/FigureText.h"
#include "render/BiomeCatalogueView.h"
#include "render/BiomeSlabs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr std::size_t RunsPerWorker = 4;

std::uint64_t pixelCount(const MapView& a_View)
{
    // Both sides are widened first, so the product of two non-negative ints fits; a negative side
    // would turn into a huge count.
    return static_cast<std::uint64_t>(a_View.m_Width) * static_cast<std::uint64_t>(a_View.m_Height);
}

/** a_Text as a CSV field: quoted when it holds a comma, a quote or a line break. */
std::string csvField(const std::string& a_Text)
{
    if (a_Text.find_first_of(",\"\r\n") == std::string::npos)
    {
        return a_Text;
    }
    std::string quoted = "\"";
    for (const char c : a_Text)
    {
        // An inner quote is doubled: Big "Oak" becomes "Big ""Oak""".
        quoted += (c == '"') ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

/** The area of a_Pixels pixels in blocks; past 2^64 blocks the figure saturates, which no int view reaches.
 */
std::string blocksText(std::uint64_t a_Pixels, int a_BlocksPerPixel)
{
    const unsigned __int128 blocks = static_cast<unsigned __int128>(a_Pixels) *
                                     static_cast<unsigned __int128>(a_BlocksPerPixel) *
                                     static_cast<unsigned __int128>(a_BlocksPerPixel);
    // At most 2^34 pixels of 2^62 blocks each: split into two decimal halves.
    constexpr std::uint64_t Half = 10000000000000000000ull;
    // Half is 10^19, the largest power of ten in 64 bits. 2^64 blocks give high 1 and low
    // 8446744073709551616; even 2^96 leaves high near 7.9 * 10^9.
    const std::uint64_t high = static_cast<std::uint64_t>(blocks / Half);
    const std::uint64_t low = static_cast<std::uint64_t>(blocks % Half);
    if (high == 0)
    {
        return std::to_string(low);
    }
    char text[48];
    // The low half is padded to 19 digits to keep its leading zeros: 10^19 + 5 has low 5 and
    // prints as 10000000000000000005.
    std::snprintf(text, sizeof(text), "%llu%019llu", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}

} // namespace

std::string StatsRequest::problem() const
{
    std::string problem = m_View.problem(MaxPixels);
    // The pixel limit alone lets flat views through: 2097152 x 4 is only 2^23 pixels but twice
    // MaxSide wide. The view's own problem is reported first.
    if (problem.empty() && (std::max(m_View.m_Width, m_View.m_Height) > MaxSide))
    {
        problem = "a view of " + std::to_string(m_View.m_Width) + "x" + std::to_string(m_View.m_Height) +
                  " pixels is too wide or high; at most " + std::to_string(MaxSide) +
                  " pixels are allowed on each side";
    }
    return problem;
}

namespace
{

/** Counts each slab's patches in runs of rows on the workers, then joins the runs in order. */
class PatchCounter : public SlabConsumer
{
public:
    // One labeller per worker and one result slot per run. A single worker has nobody to share the
    // load with, so it takes each slab as one run.
    explicit PatchCounter(std::size_t a_Workers)
        // A few runs per worker, so that a slow one holds up little.
        : m_MostRuns((a_Workers == 1) ? 1 : RunsPerWorker * a_Workers), m_Labellers(a_Workers),
          m_Runs(m_MostRuns)
    {
    }

    std::size_t partCount(const BiomeSlab& a_Slab) const override
    {
        // Never more runs than rows, so none is empty: 3 rows with room for 16 runs make 3 parts.
        return std::min<std::size_t>(m_MostRuns, static_cast<std::size_t>(a_Slab.m_Rows));
    }

    // Writes only to its worker's labeller and its part's slot, so parts with different workers
    // can run at once without a lock.
    void part(const BiomeSlab& a_Slab, std::size_t a_Part, std::size_t a_Worker) override
    {
        const std::size_t first = runStart(a_Slab, a_Part);
        m_Labellers[a_Worker].label(a_Slab.m_Biomes[0] + first * static_cast<std::size_t>(a_Slab.m_Width),
                                    a_Slab.m_Width, static_cast<int>(runStart(a_Slab, a_Part + 1) - first),
                                    m_Runs[a_Part]);
    }

    // Must follow all parts of the slab and come before the next slab's, which reuse the same
    // slots. The loop ends at partCount() because a shorter slab leaves older results in the later
    // slots. The runs are appended from top to bottom, so the frontier meets neighbouring rows one
    // after the other.
    void done(const BiomeSlab& a_Slab) override
    {
        for (std::size_t run = 0; run < partCount(a_Slab); ++run)
        {
            m_Tally.add(m_Runs[run].m_Tally);
            m_Frontier.append(m_Runs[run]);
        }
    }

    /** The figures of every biome, once every slab is done. */
    BiomeTally finish()
    {
        // What the frontier still holds reaches the tally only here, so the tally is not final
        // before this call.
        m_Frontier.finish(m_Tally);
        return m_Tally;
    }

private:
    std::size_t runStart(const BiomeSlab& a_Slab, std::size_t a_Run) const
    {
        // Multiplying before dividing spreads the remainder: 10 rows in 4 runs start at 0, 2, 5
        // and 7. A run index equal to partCount() gives the row count, which part() uses as the
        // end of the last run.
        return static_cast<std::size_t>(a_Slab.m_Rows) * a_Run / partCount(a_Slab);
    }

    // Declared before m_Runs, whose size is taken from it during construction.
    std::size_t m_MostRuns;
    std::vector<RowLabeller> m_Labellers;
    std::vector<RowPatches> m_Runs;
    PatchFrontier m_Frontier;
    BiomeTally m_Tally;
};

} // namespace

StatsOutcome biomeStats(const StatsRequest& a_Request, GeneratorSource& a_Generators, const JobControl& a_Job)
{
    StatsOutcome outcome;
    outcome.m_View = a_Request.m_View;
    const BiomeSlabs slabs(a_Request.m_View);
    const std::size_t workers =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(a_Request.m_Threads, 1)), 1,
                                std::max<std::size_t>(slabs.bandCount(), 1));
    GeneratorList generators = a_Generators.take(workers);
    PatchCounter counter(workers);
    // A stopped job is no error here: the code below still returns what was counted, with
    // m_Complete false.
    outcome.m_Complete = slabs.sample({&generators}, workers, a_Job, counter);
    a_Generators.giveBack(std::move(generators));

    for (const auto& [biome, figures] : counter.finish().entries())
    {
        outcome.m_Biomes.push_back(BiomeStats{biome, figures});
    }
    // Stable, so biomes with equally many columns keep the order of the tally's entries.
    std::stable_sort(outcome.m_Biomes.begin(), outcome.m_Biomes.end(),
                     [](const BiomeStats& a_First, const BiomeStats& a_Second)
                     { return a_First.m_Figures.m_Columns > a_Second.m_Figures.m_Columns; });
    return outcome;
}

std::string statsJson(const StatsOutcome& a_Outcome)
{
    const MapView& view = a_Outcome.m_View;
    const std::uint64_t columns = pixelCount(view);
    std::string json = "{\"columns\": " + std::to_string(columns) +
                       ", \"width\": " + std::to_string(view.m_Width) +
                       ", \"height\": " + std::to_string(view.m_Height) +
                       ", \"blocks_per_pixel\": " + std::to_string(view.m_BlocksPerPixel) + ", \"biomes\": [";
    for (std::size_t index = 0; index < a_Outcome.m_Biomes.size(); ++index)
    {
        const BiomeStats& biome = a_Outcome.m_Biomes[index];
        // The separator goes before each entry, so no comma trails the last one.
        json += (index == 0) ? "\n  " : ",\n  ";
        // dump() adds the quotes and escapes the name; an id outside the catalogue gets an empty
        // string.
        json += "{\"id\": " + std::to_string(biome.m_Biome) +
                ", \"name\": " + nlohmann::json(firstBiomeName(biome.m_Biome)).dump() +
                ", \"columns\": " + std::to_string(biome.m_Figures.m_Columns) +
                ", \"share\": " + shareText(biome.m_Figures.m_Columns, columns) +
                ", \"patches\": " + std::to_string(biome.m_Figures.m_Patches) +
                ", \"largest_patch\": " + std::to_string(biome.m_Figures.m_LargestPatch) + "}";
    }
    // Without biomes the bracket closes on the same line.
    json += a_Outcome.m_Biomes.empty() ? "]}\n" : "\n]}\n";
    return json;
}

std::string statsCsv(const StatsOutcome& a_Outcome)
{
    const std::uint64_t columns = pixelCount(a_Outcome.m_View);
    std::string csv = "id,name,columns,share,patches,largest_patch\n";
    for (const BiomeStats& biome : a_Outcome.m_Biomes)
    {
        // Only the name can need quoting; it stays an empty field for an id outside the catalogue.
        csv += std::to_string(biome.m_Biome) + "," + csvField(firstBiomeName(biome.m_Biome)) + "," +
               std::to_string(biome.m_Figures.m_Columns) + "," +
               shareText(biome.m_Figures.m_Columns, columns) + "," +
               std::to_string(biome.m_Figures.m_Patches) + "," +
               std::to_string(biome.m_Figures.m_LargestPatch) + "\n";
    }
    return csv;
}

std::string statsText(const StatsOutcome& a_Outcome)
{
    const MapView& view = a_Outcome.m_View;
    const std::uint64_t columns = pixelCount(view);
    const int step = view.m_BlocksPerPixel;
    std::string text = viewSizeText(view.m_Width, view.m_Height, step) + ": " + std::to_string(columns) +
                       " columns, " + blocksText(columns, step) + " blocks, " +
                       std::to_string(a_Outcome.m_Biomes.size()) + " biomes\n";
    char line[256];
    // The widths match those of the rows below, where a share takes 7 characters plus the percent
    // sign. snprintf cuts a line that would outgrow the buffer.
    std::snprintf(line, sizeof(line), "%5s  %-22s %12s %8s %16s %10s %12s %16s\n", "id", "biome", "columns",
                  "share", "blocks", "patches", "largest", "largest blocks");
    text += line;
    for (const BiomeStats& biome : a_Outcome.m_Biomes)
    {
        const BiomeFigures& figures = biome.m_Figures;
        // The temporary strings behind c_str() live until the whole call has ended.
        std::snprintf(
            line, sizeof(line), "%5d  %-22s %12llu %7s%% %16s %10llu %12llu %16s\n", biome.m_Biome,
            firstBiomeName(biome.m_Biome).c_str(), static_cast<unsigned long long>(figures.m_Columns),
            percentText(figures.m_Columns, columns).c_str(), blocksText(figures.m_Columns, step).c_str(),
            static_cast<unsigned long long>(figures.m_Patches),
            static_cast<unsigned long long>(figures.m_LargestPatch),
            blocksText(figures.m_LargestPatch, step).c_str());
        text += line;
    }
    return text;
}
