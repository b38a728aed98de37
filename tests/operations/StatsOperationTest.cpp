// The statistics of a view, checked against the chunks that `dump` writes and a plain flood fill.

#include "operations/StatsOperation.h"
#include "ViewTesting.h"
#include "operations/BiomePatches.h"
#include "render/BiomeSlabs.h"
#include "support/ToolTesting.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <random>

namespace
{

/** Columns, patches and the largest patch per biome by flood fill over the whole grid. */
std::map<int, BiomeFigures> floodFill(const std::vector<BiomeType>& a_Biomes, int a_Width, int a_Height)
{
    std::map<int, BiomeFigures> figures;
    std::vector<bool> seen(a_Biomes.size(), false);
    // A stack of its own, in place of recursion, lets a patch grow as large as the whole view
    // without using up the call stack.
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < a_Biomes.size(); ++start)
    {
        if (seen[start])
        {
            continue;
        }
        const BiomeType biome = a_Biomes[start];
        std::uint64_t size = 0;
        // A cell is marked when it is pushed and not when it is popped. Otherwise a cell reached
        // from two neighbours would be pushed twice and counted twice in the size.
        seen[start] = true;
        stack.push_back(start);
        while (!stack.empty())
        {
            const std::size_t at = stack.back();
            stack.pop_back();
            ++size;
            // The grid is stored row by row, so in a grid 5 wide index 13 is x = 3, y = 2.
            const int x = static_cast<int>(at % static_cast<std::size_t>(a_Width));
            const int y = static_cast<int>(at / static_cast<std::size_t>(a_Width));
            // Only the four cells that share an edge are neighbours; patches that touch at a
            // corner stay apart.
            const std::pair<int, int> neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : neighbours)
            {
                // The coordinates are checked before they become an index. In a grid 5 wide, x =
                // -1 in row 1 would otherwise give index 4, the last cell of row 0, and join
                // patches across the edge of the view.
                if ((nx < 0) || (ny < 0) || (nx >= a_Width) || (ny >= a_Height))
                {
                    continue;
                }
                const std::size_t next = static_cast<std::size_t>(ny) * static_cast<std::size_t>(a_Width) +
                                         static_cast<std::size_t>(nx);
                if (!seen[next] && (a_Biomes[next] == biome))
                {
                    seen[next] = true;
                    stack.push_back(next);
                }
            }
        }
        // Each start that was not yet seen opens a new patch. The single row 1 1 2 1 gives biome 1
        // three columns in two patches, the largest of 2, and biome 2 one column in one patch.
        BiomeFigures& entry = figures[biome];
        entry.m_Columns += size;
        ++entry.m_Patches;
        entry.m_LargestPatch = std::max(entry.m_LargestPatch, size);
    }
    return figures;
}

// Going through a map drops the order of the outcome, so the figures are compared by biome id
// alone. OrdersByColumnsThenId checks the order by itself.
std::map<int, BiomeFigures> asMap(const StatsOutcome& a_Outcome)
{
    std::map<int, BiomeFigures> figures;
    for (const BiomeStats& biome : a_Outcome.m_Biomes)
    {
        figures[biome.m_Biome] = biome.m_Figures;
    }
    return figures;
}

void expectSameFigures(const std::map<int, BiomeFigures>& a_Actual,
                       const std::map<int, BiomeFigures>& a_Expected, const std::string& a_Where)
{
    // With equal sizes, finding each expected biome below also proves that there is no extra one.
    ASSERT_EQ(a_Actual.size(), a_Expected.size()) << a_Where;
    for (const auto& [biome, expected] : a_Expected)
    {
        const auto found = a_Actual.find(biome);
        // A missing biome has to end the function here, because the next lines read through the
        // iterator.
        ASSERT_NE(found, a_Actual.end()) << a_Where << " biome " << biome;
        EXPECT_EQ(found->second.m_Columns, expected.m_Columns) << a_Where << " biome " << biome;
        EXPECT_EQ(found->second.m_Patches, expected.m_Patches) << a_Where << " biome " << biome;
        EXPECT_EQ(found->second.m_LargestPatch, expected.m_LargestPatch) << a_Where << " biome " << biome;
    }
}

TEST(StatsOperationTest, MatchesAFloodFillOfTheDumpedChunks)
{
    for (const std::string& name : exampleNames())
    {
        const auto settings = loadExample(name);
        ASSERT_TRUE(settings);
        World world(*settings);
        WorldGenerators generators(world);
        const auto reference = settings->createGenerator();
        for (const MapView& view : testViews())
        {
            ASSERT_EQ(view.problem(), "");
            const auto expected = floodFill(viewByChunks(*reference, view), view.m_Width, view.m_Height);
            // One expectation serves all three thread counts, so splitting the work must neither
            // lose a column nor cut a patch in two.
            for (const int threads : {1, 3, 8})
            {
                const StatsOutcome outcome = biomeStats(StatsRequest{view, threads}, generators);
                EXPECT_TRUE(outcome.m_Complete);
                expectSameFigures(
                    asMap(outcome), expected,
                    name + " " + std::to_string(view.m_Width) + "x" + std::to_string(view.m_Height) + " at " +
                        std::to_string(view.m_CentreX) + "," + std::to_string(view.m_CentreZ) + " N " +
                        std::to_string(view.m_BlocksPerPixel) + " threads " + std::to_string(threads));
            }
        }
    }
}

TEST(StatsOperationTest, OrdersByColumnsThenId)
{
    const auto settings = loadExample("multistepmap");
    ASSERT_TRUE(settings);
    World world(*settings);
    WorldGenerators generators(world);
    // At 64 blocks a pixel the view spans 19200 x 12800 blocks, which brings in the more than
    // three biomes that the check of the order needs.
    const StatsOutcome outcome = biomeStats(StatsRequest{MapView{300, 200, 0, 0, 64}, 4}, generators);
    ASSERT_GT(outcome.m_Biomes.size(), 3u);
    std::uint64_t total = 0;
    for (std::size_t index = 0; index < outcome.m_Biomes.size(); ++index)
    {
        total += outcome.m_Biomes[index].m_Figures.m_Columns;
        if (index > 0)
        {
            // Checking neighbours in the list is enough, since the order carries over from pair to
            // pair. Equal counts must come with rising ids, so one biome cannot appear twice in a
            // row with the same count.
            const BiomeStats& before = outcome.m_Biomes[index - 1];
            const BiomeStats& after = outcome.m_Biomes[index];
            EXPECT_TRUE((before.m_Figures.m_Columns > after.m_Figures.m_Columns) ||
                        ((before.m_Figures.m_Columns == after.m_Figures.m_Columns) &&
                         (before.m_Biome < after.m_Biome)));
        }
    }
    // Each pixel counts for exactly one biome, so the columns add up to the 60000 pixels of the
    // view.
    EXPECT_EQ(total, 300u * 200u);
}

TEST(StatsOperationTest, StopsWhenAsked)
{
    const auto settings = loadExample("voronoi");
    ASSERT_TRUE(settings);
    World world(*settings);
    WorldGenerators generators(world);
    StopSource stop;
    stop.requestStop();
    // The stop is already requested when the job starts, so the result does not depend on how fast
    // the two threads are. Only the flag is checked; the figures of a stopped job are left open.
    EXPECT_FALSE(biomeStats(StatsRequest{MapView{64, 64, 0, 0, 1}, 2}, generators,
                            JobControl{StopToken(stop), nullptr})
                     .m_Complete);
}

TEST(StatsRequestTest, ChecksTheView)
{
    const struct
    {
        // There are two separate limits. 131072 x 131072 is exactly the 17179869184 pixels
        // allowed, and one more column is refused. 1048577 x 16 is far below that total but one
        // pixel over the limit for a side. A view 4 wide centred on INT_MAX reaches one block past
        // it, to 2147483648.
        MapView m_View;
        const char* m_Problem;
    } cases[] = {
        {{65536, 65536, 0, 0, 16}, ""},
        {{131072, 131072, 0, 0, 1}, ""},
        {{131073, 131072, 0, 0, 1},
         "a picture of 131073x131072 pixels is too large; at most 17179869184 pixels are allowed"},
        {{1048577, 16, 0, 0, 1},
         "a view of 1048577x16 pixels is too wide or high; at most 1048576 pixels are allowed on each side"},
        {{0, 5, 0, 0, 1}, "the picture must be at least 1 pixel wide and high, got 0x5"},
        {{4, 4, INT_MAX, 0, 1},
         "the picture would reach block coordinate 2147483648, outside the world's range "
         "-2147483648..2147483647; choose a smaller size, centre or --blocks-per-pixel"},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ((StatsRequest{testCase.m_View, 1}.problem()), testCase.m_Problem);
    }
}

TEST(BiomeSlabsTest, SmallSlabsTileTheRowsWithTheBiomesOfTheChunks)
{
    const auto settings = loadExample("distortedvoronoi");
    ASSERT_TRUE(settings);
    // The scales are one block a pixel, one that does not divide a chunk evenly, and one pixel for
    // each chunk.
    for (const int step : {1, 3, 16})
    {
        const MapView view{45, 150, -77, 31, step};
        const auto reference = settings->createGenerator();
        const std::vector<BiomeType> expected = viewByChunks(*reference, view);
        GeneratorList generators = createGenerators(*settings, 3);
        // At most two rows of bands in a slab, so that the view comes in many.
        const BiomeSlabs slabs(view, 45 * 20);
        /** Checks each slab against the chunks, on the workers and again once it is done. */
        class Checker : public SlabConsumer
        {
        public:
            explicit Checker(const std::vector<BiomeType>& a_Expected) : m_Expected(a_Expected) {}
            // One part for each row makes a_Part the row within the slab, so the workers can check
            // rows of one slab side by side.
            std::size_t partCount(const BiomeSlab& a_Slab) const override
            {
                return static_cast<std::size_t>(a_Slab.m_Rows);
            }
            void part(const BiomeSlab& a_Slab, std::size_t a_Part, std::size_t) override
            {
                // The expected biomes are indexed over the whole view and those of the slab from
                // its own first row. In a slab that starts at row 20, part 3 compares from 23 * 45
                // = 1035 in the view with 3 * 45 = 135 in the slab.
                const std::size_t first = (static_cast<std::size_t>(a_Slab.m_FirstRow) + a_Part) * 45;
                for (std::size_t x = 0; x < 45; ++x)
                {
                    // sample() is given one list of generators below, so the slab's biomes are at
                    // index 0.
                    if (a_Slab.m_Biomes[0][a_Part * 45 + x] != m_Expected[first + x])
                    {
                        m_Wrong = true;
                    }
                }
            }
            void done(const BiomeSlab& a_Slab) override
            {
                // Each slab must start at the row where the one before it ended, which rules out
                // gaps, overlaps and slabs out of order. The row and slab counters are plain ints,
                // so this relies on done() being called for one slab at a time.
                EXPECT_EQ(a_Slab.m_FirstRow, m_NextRow);
                EXPECT_EQ(a_Slab.m_Width, 45);
                m_NextRow += a_Slab.m_Rows;
                ++m_Slabs;
            }
            const std::vector<BiomeType>& m_Expected;
            // Several workers may find a wrong biome at once, so the flag is atomic. It is only
            // ever set to true, so their order does not matter.
            std::atomic<bool> m_Wrong{false};
            int m_NextRow = 0;
            int m_Slabs = 0;
        } checker(expected);
        ASSERT_TRUE(slabs.sample({&generators}, 3, JobControl{}, checker));
        EXPECT_FALSE(checker.m_Wrong) << step;
        const int nextRow = checker.m_NextRow;
        const int slabCount = checker.m_Slabs;
        EXPECT_EQ(nextRow, view.m_Height);
        // The view must really have come in several slabs, or the check of their order in done()
        // would have shown nothing.
        EXPECT_GT(slabCount, 2) << step;
    }
}

TEST(BiomePatchesTest, RunsOfRowsJoinedInOrderCountAsTheWholeGrid)
{
    // Few biomes in noisy grids: patches that wind across many runs, touch both edges, or are a pixel.
    std::mt19937 random(12345);
    // The generator starts from a fixed value, so the grids are the same in every run and the
    // number of a failed round is enough to find it again.
    for (int round = 0; round < 200; ++round)
    {
        const int width = 1 + static_cast<int>(random() % 13);
        const int height = 1 + static_cast<int>(random() % 17);
        const int kinds = 1 + static_cast<int>(random() % 3);
        std::vector<BiomeType> grid;
        for (int i = 0; i < width * height; ++i)
        {
            // Even rounds draw from the ids -1, 199 and 399, so negative and widely spaced ids are
            // covered. Odd rounds draw from 0 up to kinds - 1, and with one kind the whole grid is
            // a single patch.
            grid.push_back(static_cast<BiomeType>(
                (round % 2 == 0) ? static_cast<int>(random() % 3) * 200 - 1
                                 : static_cast<int>(random() % static_cast<unsigned>(kinds))));
        }
        BiomeTally tally;
        PatchFrontier frontier;
        RowLabeller labeller;
        RowPatches run;
        for (int first = 0; first < height;)
        {
            // A run has 1 to 4 rows, and the minimum ends the last one at the bottom of the grid.
            // With 2 rows left, a draw of 4 gives 2.
            const int rows = std::min(height - first, 1 + static_cast<int>(random() % 4));
            // The labeller and the run are used again for each piece, so nothing of the previous
            // rows may remain in the run.
            labeller.label(grid.data() + first * width, width, rows, run);
            tally.add(run.m_Tally);
            // The runs must be appended from top to bottom, because a patch goes on only from the
            // last row of one run into the first row of the next.
            frontier.append(run);
            first += rows;
        }
        // Patches still open at the bottom enter the tally here, so its entries are read only
        // after this call.
        frontier.finish(tally);
        std::map<int, BiomeFigures> counted;
        for (const auto& [biome, figures] : tally.entries())
        {
            counted[biome] = figures;
        }
        expectSameFigures(counted, floodFill(grid, width, height), "round " + std::to_string(round));
    }
}

} // namespace
