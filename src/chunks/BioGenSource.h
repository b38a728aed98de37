#pragma once

#include "chunks/ChunkSource.h"
#include "generating/BiomeGen.h"

#include <QMutex>

#include <memory>

/**
 * A chunk source that runs a biome generator and colours each biome. Generators keep working state
 * between calls, so all calls of this source's generator run one after another.
 */
class BioGenSource : public ChunkSource
{
public:
    /** Takes sole ownership of a fully configured generator. */
    explicit BioGenSource(std::unique_ptr<cBiomeGen> a_BiomeGen);

    /** Destroys the generator with the source. */
    ~BioGenSource() override;

    /** Generates the chunk's biomes and stores their colours into a_DestChunk; serialised per source. */
    void fillChunk(int a_ChunkX, int a_ChunkZ, ChunkPtr a_DestChunk) override;

private:
    BiomeGenPtr m_BiomeGen;
    QMutex m_Mutex;
};
