#pragma once

// The part of the world that a rendered picture shows.

#include <cstdint>
#include <string>

/**
 * A picture of m_Width x m_Height pixels whose pixel (px, py) shows block column
 * (m_CentreX + (px - m_Width / 2) * m_BlocksPerPixel, m_CentreZ + (py - m_Height / 2) * m_BlocksPerPixel),
 * with integer halves. With one block per pixel and centre (0, 0) this is the viewer's placement:
 * block (0, 0) at pixel (W / 2, H / 2).
 */
struct MapView
{
    /** The largest picture accepted, in pixels (1 GiB of 32-bit pixels). */
    static constexpr std::int64_t MaxPixels = std::int64_t{1} << 28;

    /** The widest and the highest picture accepted: libpng's default limit on each side, which common
     * PNG readers enforce, so that every file written can be opened again. The picture's memory
     * alone would allow rows of up to MaxImageWidth pixels. */
    static constexpr int MaxSide = 1000000;

    /** The widest picture accepted: a row counted in bits, width * 32 + 31, fits an int. */
    static constexpr int MaxImageWidth = (0x7FFFFFFF - 31) / 32;

    int m_Width = 800;
    int m_Height = 600;
    int m_CentreX = 0;
    int m_CentreZ = 0;
    int m_BlocksPerPixel = 1;

    /** The block X coordinate that pixel column a_Px shows, in 64 bits so that it cannot overflow. */
    std::int64_t blockX(std::int64_t a_Px) const { return blockAt(m_CentreX, a_Px, m_Width); }

    /** The block Z coordinate that pixel row a_Py shows. */
    std::int64_t blockZ(std::int64_t a_Py) const { return blockAt(m_CentreZ, a_Py, m_Height); }

    /** Empty when the view can be rendered; otherwise a sentence saying what is wrong with it. */
    std::string problem() const { return problem(MaxPixels); }

    /** As problem(), for work that never holds the picture and so allows up to a_MaxPixels pixels. */
    std::string problem(std::int64_t a_MaxPixels) const;

    /** Empty when the view's picture, whose problem() is empty, can be held as one image and written
     * as a PNG file; otherwise why not. */
    std::string pictureProblem() const;

private:
    std::int64_t blockAt(int a_Centre, std::int64_t a_Pixel, int a_Size) const
    {
        return a_Centre + (a_Pixel - a_Size / 2) * m_BlocksPerPixel;
    }
};
