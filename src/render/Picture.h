#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/**
 * A picture in memory: a_Height rows of a_Width pixels, each a 32-bit word 0xFFRRGGBB in host
 * order (blue, green, red, 0xFF in memory on little-endian machines), rows one after another
 * without padding. The alpha byte is ignored by every reader; the viewer's widgets paint the same
 * words as opaque RGB. A null picture has no pixels: the one that could not be allocated.
 */
class Picture
{
public:
    static constexpr int BytesPerPixel = 4;

    /** The null picture. */
    Picture() = default;

    /** A picture whose pixels are not yet set, or the null picture when a side is not positive or
     * memory runs out. */
    Picture(int a_Width, int a_Height);

    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool isNull() const { return !m_Pixels; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    std::ptrdiff_t bytesPerLine() const { return std::ptrdiff_t{m_Width} * BytesPerPixel; }
    std::size_t sizeInBytes() const
    {
        return static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * BytesPerPixel;
    }

    std::uint32_t* row(int a_Y) { return m_Pixels.get() + std::ptrdiff_t{a_Y} * m_Width; }
    const std::uint32_t* row(int a_Y) const { return m_Pixels.get() + std::ptrdiff_t{a_Y} * m_Width; }

    /** The first byte of the first row. */
    unsigned char* bits() { return reinterpret_cast<unsigned char*>(m_Pixels.get()); }
    const unsigned char* bits() const { return reinterpret_cast<const unsigned char*>(m_Pixels.get()); }

private:
    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<std::uint32_t[]> m_Pixels;
};
