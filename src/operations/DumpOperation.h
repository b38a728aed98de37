#pragma once

// The biome ids of a rectangle of chunks: `biomemap dump`.

#include "generating/BiomeGen.h"
#include "operations/GeneratorSource.h"
#include "support/BlockRect.h"
#include "support/JobControl.h"

#include <cstdint>
#include <functional>
#include <string>

/** The chunks of a rectangle, both corners included. */
struct DumpRequest
{
    /** The most chunks one dump may cover. */
    static constexpr std::int64_t MaxChunks = std::int64_t{1} << 20;

    /** Chunk coordinates stay within these bounds, so that every block coordinate fits an int. */
    static constexpr int MinChunk = -(1 << 27);
    static constexpr int MaxChunk = (1 << 27) - 1;

    BlockRect m_Chunks;

    /** Empty when the chunks can be dumped; otherwise why not, naming the range as a_Text gives it. */
    std::string problem(const std::string& a_Text) const;
};

/**
 * Generates the chunks of a request without a problem() row by row, from the first Z to the last
 * (outer), each row from the first X to the last (inner), with one generator taken from
 * a_Generators and given back, and hands each to a_Chunk. Once a_Job asks to stop, no chunk
 * follows; a_Job hears the chunks done after each row. Returns whether every chunk was handed over.
 */
bool dumpChunks(const DumpRequest& a_Request, GeneratorSource& a_Generators,
                const std::function<void(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes)>& a_Chunk,
                const JobControl& a_Job = {});
