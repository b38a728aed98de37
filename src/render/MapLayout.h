#pragma once

#include "render/ChunkPlacement.h"
#include "render/MapView.h"

/** The pixels along one axis of a picture that show block columns of one chunk. */
struct AxisSpan
{
    int m_Chunk;       ///< chunk coordinate along the axis
    int m_FirstPixel;  ///< first pixel of the run
    int m_PixelCount;  ///< length of the run; 0 for a chunk that lies wholly outside the picture
    int m_FirstColumn; ///< column within the chunk (0..15) that m_FirstPixel shows
};

/**
 * Groups the pixels of a picture by the chunks whose blocks they show, along each axis separately.
 * Pixel i of a span shows column m_FirstColumn + i * blocksPerPixel() of its chunk. Every pixel
 * belongs to exactly one column span and one row span, and every chunk a span names holds at least
 * one sampled block, except for the zero-length spans at the picture edges at one block per pixel.
 * At one block per pixel the chunks are placed exactly as the viewer places them.
 */
class MapLayout
{
public:
    /** The layout of a view whose problem() is empty. */
    explicit MapLayout(const MapView& a_View);

    /** The number of column spans, left to right. */
    int columnSpanCount() const;

    /** Column span a_Index, 0 <= a_Index < columnSpanCount(). */
    AxisSpan columnSpan(int a_Index) const;

    /** The number of row spans, top to bottom. */
    int rowSpanCount() const;

    /** Row span a_Index, 0 <= a_Index < rowSpanCount(). */
    AxisSpan rowSpan(int a_Index) const;

    /** The distance in blocks between the columns that neighbouring pixels show. */
    int blocksPerPixel() const { return m_View.m_BlocksPerPixel; }

    /** The picture width in pixels. */
    int width() const { return m_View.m_Width; }

    /** The picture height in pixels. */
    int height() const { return m_View.m_Height; }

private:
    /** One axis sampled every m_Step blocks, as MapView defines it. */
    struct SampledAxis
    {
        SampledAxis(int a_Pixels, int a_CentreBlock, int a_Step)
            : m_Pixels(a_Pixels), m_CentreBlock(a_CentreBlock), m_Step(a_Step)
        {
        }

        int m_Pixels;
        int m_CentreBlock;
        int m_Step;

        std::int64_t block(std::int64_t a_Pixel) const;
        int spanCount() const;
        AxisSpan span(int a_Index) const;
    };

    MapView m_View;
    // At one block per pixel: the viewer's chunk placement.
    ChunkPlacement m_Placement;
    // Otherwise: each axis sampled on its own.
    SampledAxis m_Columns;
    SampledAxis m_Rows;
};
