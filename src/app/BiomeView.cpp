#include "app/BiomeView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cstddef>
#include <cstring>
#include <utility>

namespace
{

constexpr int PixelBytes = 4;
constexpr int ChunkRowBytes = 16 * PixelBytes;

/** Four 8 x 8 squares, dark grey (68) at top left and bottom right, light grey (136) elsewhere. */
ChunkImage MakeEmptyChunkImage()
{
    ChunkImage image{};
    for (int z = 0; z < 16; ++z)
    {
        for (int x = 0; x < 16; ++x)
        {
            const std::uint8_t grey = (((x ^ z) & 8) != 0) ? 136 : 68;
            std::uint8_t* pixel = image.data() + z * ChunkRowBytes + x * PixelBytes;
            pixel[0] = grey;
            pixel[1] = grey;
            pixel[2] = grey;
            pixel[3] = 255;
        }
    }
    return image;
}

} // namespace

BiomeView::BiomeView(QWidget* a_Parent) : QWidget(a_Parent), m_EmptyChunkImage(MakeEmptyChunkImage())
{
    redraw();
    connect(&m_Cache, &ChunkCache::chunkAvailable, this, &BiomeView::chunkAvailable);
}

QSize BiomeView::sizeHint() const
{
    return QSize(800, 600);
}

QSize BiomeView::minimumSizeHint() const
{
    return QSize(300, 300);
}

void BiomeView::setSource(ChunkSourcePtr a_Source)
{
    m_Cache.setSource(std::move(a_Source));
    redraw();
}

void BiomeView::redraw()
{
    if (!m_Cache.hasSource())
    {
        update();
        return;
    }
    // Rows from the top, each from the left; the range reaches past every edge of the image, so
    // every pixel is covered, and chunks just outside it are requested too.
    placement().forEachChunk([this](int a_ChunkX, int a_ChunkZ) { drawChunk(a_ChunkX, a_ChunkZ); });
    update();
}

void BiomeView::chunkAvailable(int a_ChunkX, int a_ChunkZ)
{
    // Only the chunk's square changed; repainting just that keeps a stream of arriving chunks from
    // repainting the whole picture over and over. The requests pile up until the next paint.
    const QRect changed = drawChunk(a_ChunkX, a_ChunkZ);
    if (!changed.isEmpty())
    {
        update(changed);
    }
}

void BiomeView::paintEvent(QPaintEvent* a_Event)
{
    QPainter painter(this);
    if (m_Cache.hasSource())
    {
        // All composition happened in m_Image already; painting is one image draw.
        painter.drawImage(QPointF(0.0, 0.0), m_Image);
    }
    else
    {
        painter.drawText(a_Event->rect(), Qt::AlignCenter, QStringLiteral("No chunk source selected"));
    }
}

void BiomeView::resizeEvent(QResizeEvent* a_Event)
{
    // Left uninitialised: with a source, redraw() covers every pixel; without one, it is not shown.
    m_Image = QImage(a_Event->size(), QImage::Format_RGB32);
    redraw();
}

QRect BiomeView::drawChunk(int a_ChunkX, int a_ChunkZ)
{
    if (!m_Cache.hasSource())
    {
        return {};
    }
    // Requested whether or not it is visible, so that chunks around the image load too.
    const ChunkPtr chunk = m_Cache.getChunk(a_ChunkX, a_ChunkZ);
    if (m_Image.isNull())
    {
        return {};
    }
    const ChunkPlacement layout = placement();
    const ChunkPlacement::Clip clip = layout.clip(a_ChunkX, a_ChunkZ);
    if (clip.isEmpty())
    {
        return {};
    }

    const std::uint8_t* source = chunk ? chunk->getImage().data() : m_EmptyChunkImage.data();
    std::uint8_t* bits = m_Image.bits();
    const auto bytesPerLine = static_cast<std::size_t>(m_Image.bytesPerLine());
    std::uint8_t* destRow = bits + static_cast<std::size_t>(clip.m_DestZ) * bytesPerLine +
                            static_cast<std::size_t>(clip.m_DestX) * PixelBytes;
    for (int i = clip.m_SourceZ0; i < clip.m_SourceZ1; ++i, destRow += bytesPerLine)
    {
        const std::uint8_t* chunkRow = source + (i / layout.m_Zoom) * ChunkRowBytes;
        if (layout.m_Zoom == 1)
        {
            std::memcpy(destRow, chunkRow + clip.m_SourceX0 * PixelBytes,
                        static_cast<std::size_t>(clip.m_SourceX1 - clip.m_SourceX0) * PixelBytes);
        }
        else
        {
            std::uint8_t* dest = destRow;
            for (int j = clip.m_SourceX0; j < clip.m_SourceX1; ++j, dest += PixelBytes)
            {
                std::memcpy(dest, chunkRow + (j / layout.m_Zoom) * PixelBytes, PixelBytes);
            }
        }
    }
    return QRect(clip.m_DestX, clip.m_DestZ, clip.m_SourceX1 - clip.m_SourceX0,
                 clip.m_SourceZ1 - clip.m_SourceZ0);
}

ChunkPlacement BiomeView::placement() const
{
    return ChunkPlacement(m_Image.width(), m_Image.height(), m_X, m_Z, m_Zoom);
}
