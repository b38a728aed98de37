#pragma once

#include "chunks/Chunk.h"
#include "chunks/ChunkSource.h"

#include <QObject>
#include <QRunnable>

/**
 * One background task of the thread pool: fills one chunk from the source that was current when
 * the task was created, then reports the chunk's coordinates. The pool deletes it after run().
 */
class ChunkLoader : public QObject, public QRunnable
{
    Q_OBJECT

public:
    /** Keeps the coordinates, the chunk to fill and the source to fill it from. */
    ChunkLoader(int a_ChunkX, int a_ChunkZ, ChunkPtr a_Chunk, ChunkSourcePtr a_ChunkSource);

    /** Fills the chunk on the calling worker thread and emits loaded(). */
    void run() override;

signals:
    /** The chunk at these coordinates has been filled. */
    void loaded(int a_ChunkX, int a_ChunkZ);

private:
    int m_ChunkX;
    int m_ChunkZ;
    ChunkPtr m_Chunk;
    ChunkSourcePtr m_ChunkSource;
};
