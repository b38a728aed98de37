#include "render/Picture.h"

#include <limits>
#include <new>

Picture::Picture(int a_Width, int a_Height)
{
    if ((a_Width <= 0) || (a_Height <= 0) ||
        (static_cast<std::size_t>(a_Width) >
         std::numeric_limits<std::size_t>::max() / BytesPerPixel / static_cast<std::size_t>(a_Height)))
    {
        return;
    }
    // Left uninitialised, so that the renderer's workers are the first to touch the pages.
    m_Pixels.reset(new (std::nothrow)
                       std::uint32_t[static_cast<std::size_t>(a_Width) * static_cast<std::size_t>(a_Height)]);
    if (m_Pixels)
    {
        m_Width = a_Width;
        m_Height = a_Height;
    }
}
