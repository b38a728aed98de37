#pragma once

#include "render/ChunkImage.h"

#include <atomic>
#include <memory>
#include <type_traits>

/**
 * The pixels of one chunk and whether they are complete. A chunk is created empty on the GUI
 * thread, filled once on a worker thread and read-only afterwards.
 */
class Chunk
{
public:
    /** Whether the image is complete; a true result makes all 1024 image bytes visible to the caller. */
    bool isLoaded() const { return m_IsLoaded.load(std::memory_order_acquire); }

    /** The chunk's pixels; meaningful only once isLoaded() is true. */
    const ChunkImage& getImage() const { return m_Image; }

    /** Copies the pixels in and then marks the chunk loaded. */
    void setImage(const ChunkImage& a_Image);

private:
    // Published with release ordering after m_Image is written, read with acquire ordering.
    std::atomic<bool> m_IsLoaded{false};
    ChunkImage m_Image;
};

// The cache charges sizeof(Chunk) per entry; the record must stay a flag byte plus the pixels.
static_assert(sizeof(Chunk) == 1025, "Chunk must be exactly the loaded flag and 1024 pixel bytes");
static_assert(std::is_trivially_destructible_v<Chunk>, "Chunk must stay a plain record");

/** Chunks are shared by the cache, the loader filling them and any caller holding one. */
using ChunkPtr = std::shared_ptr<Chunk>;
