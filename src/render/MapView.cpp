/*
 * Checks a view's size, scale and reach in blocks, and separately the side limit of a PNG file,
 * answering with a sentence on the first limit broken or with an empty string.
 */
#include "render/MapView.h"

#include "support/FloorDivision.h"

#include <algorithm>
#include <limits>

std::string MapView::problem(std::int64_t a_MaxPixels) const
{
    if ((m_Width < 1) || (m_Height < 1))
    {
        return "the picture must be at least 1 pixel wide and high, got " + std::to_string(m_Width) + "x" +
               std::to_string(m_Height);
    }
    const std::string size = std::to_string(m_Width) + "x" + std::to_string(m_Height);
    // Widening one factor first keeps the product in 64 bits: 100000 x 100000 is 10^10, beyond an
    // int.
    if (std::int64_t{m_Width} * m_Height > a_MaxPixels)
    {
        return "a picture of " + size + " pixels is too large; at most " + std::to_string(a_MaxPixels) +
               " pixels are allowed";
    }

    if (m_BlocksPerPixel < 1)
    {
        return "--blocks-per-pixel must be at least 1, got " + std::to_string(m_BlocksPerPixel);
    }
    // The coordinates are monotonic in the pixel, so the corners bound every block of the picture.
    for (const std::int64_t block : {blockX(0), blockX(m_Width - 1), blockZ(0), blockZ(m_Height - 1)})
    {
        // An 800-pixel row centred on 2147483647 ends at pixel 799, block 2147483647 + 399 =
        // 2147484046, and is refused.
        if (!fitsInt(block))
        {
            return "the picture would reach block coordinate " + std::to_string(block) +
                   ", outside the world's range " + std::to_string(std::numeric_limits<int>::min()) + ".." +
                   std::to_string(std::numeric_limits<int>::max()) +
                   "; choose a smaller size, centre or --blocks-per-pixel";
        }
    }
    return {};
}

std::string MapView::pictureProblem() const
{
    static_assert(MaxSide <= MaxImageWidth, "a picture row must fit one image row");
    // A side of exactly MaxSide passes. A 1000001x1 view has few enough pixels for problem() yet
    // is refused here.
    if (std::max(m_Width, m_Height) > MaxSide)
    {
        return "a picture of " + std::to_string(m_Width) + "x" + std::to_string(m_Height) +
               " pixels cannot be written: a PNG file written here is at most " + std::to_string(MaxSide) +
               " pixels wide and high";
    }
    return {};
}
