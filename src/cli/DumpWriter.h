#pragma once

// The text formats of the dump command. Chunks arrive in the dump order: rows of chunks from the
// smallest Z, each row from the smallest X. Within a chunk the 256 columns follow the map order:
// index x + 16 * z, so x runs fastest.

#include "cli/ToolOptions.h"
#include "generating/BiomeGen.h"

#include <memory>
#include <ostream>
#include <string>

/** Writes the biome ids of chunks in one format to a stream. */
class DumpWriter
{
public:
    virtual ~DumpWriter() = default;

    /** Writes what comes before the first chunk. */
    virtual void begin() {}

    /** Writes one chunk's 256 biome ids. */
    virtual void writeChunk(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) = 0;

    /** Writes what comes after the last chunk. */
    virtual void end() {}
};

/** A writer of the given format; the stream must outlive it. */
std::unique_ptr<DumpWriter> createDumpWriter(DumpFormat a_Format, std::ostream& a_Stream);
