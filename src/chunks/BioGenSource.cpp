/*
 * Generates biomes into a local map, colours them into a local image and hands that over complete
 * through setImage(), all under one lock.
 */
#include "chunks/BioGenSource.h"

#include "chunks/ThreadSanitizerHints.h"
#include "render/BiomeColours.h"

#include <QMutexLocker>

#include <utility>

BioGenSource::BioGenSource(std::unique_ptr<cBiomeGen> a_BiomeGen) : m_BiomeGen(std::move(a_BiomeGen)) {}

BioGenSource::~BioGenSource() = default;

void BioGenSource::fillChunk(int a_ChunkX, int a_ChunkZ, ChunkPtr a_DestChunk)
{
    if (!a_DestChunk)
    {
        return;
    }
    QMutexLocker lock(&m_Mutex);
    // QMutex is invisible to ThreadSanitizer; the generator's state is handed from call to call here.
    HappensAfter(&m_Mutex);

    BiomeMap biomes;
    if (m_BiomeGen)
    {
        m_BiomeGen->GenerateBiomes(a_ChunkX, a_ChunkZ, biomes);
    }
    else
    {
        // The chunk must still be loaded: the cache starts no second loader for an entry that
        // stays unloaded.
        biomes.fill(NoBiome);
    }
    ChunkImage image;
    BiomeMapToImage(biomes, image);
    a_DestChunk->setImage(image);

    HappensBefore(&m_Mutex);
}
