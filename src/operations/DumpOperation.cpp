/*
 * Checks a rectangle of chunks and generates it chunk by chunk on the calling thread, passing each
 * result to a callback. problem() has to come back empty first, since dumpChunks() relies on an
 * ordered, bounded range.
 */
#include "operations/DumpOperation.h"

namespace
{

std::string quoted(const std::string& a_Text)
{
    return "'" + a_Text + "'";
}

} // namespace

std::string DumpRequest::problem(const std::string& a_Text) const
{
    if (!m_Chunks.isOrdered())
    {
        return "--chunks needs X0 <= X1 and Z0 <= Z1, got " + quoted(a_Text);
    }
    for (const int coordinate : {m_Chunks.m_FirstX, m_Chunks.m_FirstZ, m_Chunks.m_LastX, m_Chunks.m_LastZ})
    {
        if ((coordinate < MinChunk) || (coordinate > MaxChunk))
        {
            return "--chunks coordinates must lie in " + std::to_string(MinChunk) + ".." +
                   std::to_string(MaxChunk) + ", so that block coordinates fit, got " + quoted(a_Text);
        }
    }
    // Checked last, when the range is known to be ordered and each side to be at most 2^28 chunks.
    // A range of 1024 x 1024 chunks is exactly the limit and passes.
    if (m_Chunks.count() > MaxChunks)
    {
        return "--chunks " + quoted(a_Text) + " covers " + std::to_string(m_Chunks.count()) +
               " chunks; one dump covers at most " + std::to_string(MaxChunks);
    }
    return {};
}

bool dumpChunks(const DumpRequest& a_Request, GeneratorSource& a_Generators,
                const std::function<void(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes)>& a_Chunk,
                const JobControl& a_Job)
{
    const BlockRect& range = a_Request.m_Chunks;
    const auto total = static_cast<std::size_t>(range.count());
    GeneratorList generators = a_Generators.take(1);
    BiomeMap biomes;
    // A lambda, so that stopping in the middle of a row leaves both loops at once and still
    // reaches giveBack() and finished() below.
    const auto dumpAll = [&]
    {
        std::size_t done = 0;
        // The range lies well inside the int range, so the loops cannot overflow.
        for (int chunkZ = range.m_FirstZ; chunkZ <= range.m_LastZ; ++chunkZ)
        {
            for (int chunkX = range.m_FirstX; chunkX <= range.m_LastX; ++chunkX)
            {
                if (a_Job.stopRequested())
                {
                    return false;
                }
                generators.front()->GenerateBiomes(chunkX, chunkZ, biomes);
                // The same map is refilled for the next chunk, so a callback that needs the biomes
                // later must copy them.
                a_Chunk(chunkX, chunkZ, biomes);
                ++done;
            }
            // Reported per row while the stop is checked per chunk, so the chunks of a row cut
            // short are handed over but not reported.
            a_Job.progress(done, total);
        }
        return true;
    };
    const bool complete = dumpAll();
    a_Generators.giveBack(std::move(generators));
    a_Job.finished();
    return complete;
}
