#pragma once

#include "chunks/ChunkCache.h"
#include "chunks/ChunkSource.h"
#include "render/ChunkImage.h"
#include "render/ChunkPlacement.h"

#include <QImage>
#include <QRect>
#include <QWidget>

/**
 * Shows the biome map around block (0, 0), one pixel per block column. Chunks come from the view's
 * cache; those not ready yet show a grey checkerboard until the cache reports them.
 */
class BiomeView : public QWidget
{
    Q_OBJECT

public:
    /** A view without a chunk source; it shows a note until setSource() is called. */
    explicit BiomeView(QWidget* a_Parent = nullptr);

    /** The preferred size, 800 x 600. */
    QSize sizeHint() const override;

    /** The smallest useful size, 300 x 300. */
    QSize minimumSizeHint() const override;

    /** Replaces the chunk source (emptying the cache) and redraws everything. */
    void setSource(ChunkSourcePtr a_Source);

    /** The picture that is painted, widget-sized once the view has been resized. */
    const QImage& image() const { return m_Image; }

    /** The cache the view draws from, e.g. to follow its chunkAvailable() reports. */
    const ChunkCache& cache() const { return m_Cache; }

public slots:
    /** Draws every chunk in range into the image (requesting each from the cache) and schedules a repaint. */
    void redraw();

    /** Draws the reported chunk into the image and schedules a repaint of its square. */
    void chunkAvailable(int a_ChunkX, int a_ChunkZ);

protected:
    /** Draws the image, or the note when there is no source. */
    void paintEvent(QPaintEvent* a_Event) override;

    /** Makes a new image of the new size and redraws it completely. */
    void resizeEvent(QResizeEvent* a_Event) override;

private:
    /** Copies one chunk's pixels, or the placeholder, into the image; schedules nothing. Returns the
     * pixels it changed (empty when the chunk lies outside the image). */
    QRect drawChunk(int a_ChunkX, int a_ChunkZ);

    /** Where chunks lie in the current image. */
    ChunkPlacement placement() const;

    double m_X = 0.0;
    double m_Z = 0.0;
    int m_Zoom = 1;
    ChunkCache m_Cache;
    QImage m_Image;
    ChunkImage m_EmptyChunkImage;
};
