/*
 * Turns arbitrary bytes into seed conditions and scans a few seeds with them. The bytes are split
 * into lines, read into one request, validated and measured, and only a request that passes all of
 * this reaches the scan, where PatternGen stands for the world. Input that is refused or too
 * costly returns quietly, while a broken promise aborts, so that a fuzzer and a plain test both
 * notice it.
 */
#include "ConditionInput.h"

#include "generating/BiomeGen.h"
#include "search/ConditionExpression.h"
#include "search/DiscRegions.h"
#include "search/SearchOutput.h"
#include "search/SeedScan.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

/** Biomes in a pattern of the seed and the block, cheap to generate, with patches of several sizes. */
class PatternGen : public cBiomeGen
{
public:
    explicit PatternGen(int a_Seed) : m_Seed(static_cast<unsigned>(a_Seed)) {}

    void GenerateBiomes(int a_ChunkX, int a_ChunkZ, BiomeMap& a_BiomeMap) override
    {
        for (int z = 0; z < 16; ++z)
        {
            for (int x = 0; x < 16; ++x)
            {
                // Unsigned arithmetic wraps where int would overflow, so every chunk coordinate is
                // allowed: chunk -1 begins at block 4294967280.
                const unsigned blockX = static_cast<unsigned>(a_ChunkX) * 16u + static_cast<unsigned>(x);
                const unsigned blockZ = static_cast<unsigned>(a_ChunkZ) * 16u + static_cast<unsigned>(z);
                // A cell is 32 blocks along X and 16 along Z, so it spans two chunks by one; equal
                // neighbours join into larger patches.
                const unsigned cell = ((blockX >> 5) * 73856093u) ^ ((blockZ >> 4) * 19349663u) ^ m_Seed;
                a_BiomeMap[static_cast<std::size_t>(x + 16 * z)] = static_cast<BiomeType>(cell % 7u);
            }
        }
    }

private:
    unsigned m_Seed;
};

/** Keeps the scans small: every disc at most this many columns. */
constexpr std::uint64_t MaxColumns = 20000;

} // namespace

void RunConditionInput(const std::uint8_t* a_Data, std::size_t a_Size)
{
    const std::string text(reinterpret_cast<const char*>(a_Data), a_Size);
    std::vector<std::string> wheres;
    std::size_t start = 0;
    // The bound is inclusive, so empty input still gives one empty expression, and "a" with a line
    // break after it gives "a" and an empty one.
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        wheres.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    search::SeedScanRequest request;
    const std::string error =
        search::readConditionExpressions(wheres, request.m_Conditions, request.m_Expression);
    if (!error.empty())
    {
        if (!request.m_Conditions.empty())
        {
            std::abort(); // a failed reading leaves the request as it was
        }
        return;
    }
    // The step follows from the input's length, so a run can be repeated exactly: 7 bytes give 4 +
    // 2 = 6.
    request.m_Step = 4 + static_cast<int>(a_Size % 5);
    request.m_FirstSeed = -2;
    request.m_LastSeed = 2;
    if (!request.validate().empty())
    {
        return;
    }
    for (const search::SeedCondition& condition : request.m_Conditions)
    {
        const search::SearchDisc disc{condition.m_X, condition.m_Z, condition.m_Radius, request.m_Step};
        if (condition.usesDisc() && (disc.columnCount() > MaxColumns))
        {
            return;
        }
    }
    std::size_t matches = 0;
    std::size_t written = 0;
    search::scanSeeds(
        request, [](int a_Seed) { return std::unique_ptr<cBiomeGen>(new PatternGen(a_Seed)); }, false, 2,
        [&](const search::SeedMatch& a_Match)
        {
            if (a_Match.m_Evidence.empty())
            {
                std::abort(); // some condition always decides a match
            }
            ++matches;
            written += search::seedMatchText(request, a_Match).size() +
                       search::seedMatchJson(request, a_Match).size();
        });
    // Holds if each match adds at least one character to the sum.
    if (written < matches)
    {
        std::abort(); // every match shows its evidence
    }
}
