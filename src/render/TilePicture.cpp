/*
 * Draws tiles and produces or recolours their PNG files. At zooms above 0 renderTile() draws a
 * smaller picture with one pixel per block and enlarges it; at other zooms the drawn picture
 * already has the tile's size. encodeTilePng() stores colours in a palette where it can, and
 * repaintTilePng() builds on that: it changes palette entries in a copy of the file and leaves the
 * compressed pixels as they are.
 */
#include "render/TilePicture.h"

#include "render/PngEncoder.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace
{

/** Each pixel of a_Source as an a_Factor x a_Factor square. */
Picture magnify(const Picture& a_Source, int a_Factor)
{
    Picture result(a_Source.width() * a_Factor, a_Source.height() * a_Factor);
    if (result.isNull())
    {
        return result;
    }
    // Integer division repeats each source pixel: with factor 8, columns 0 to 7 read source column
    // 0 and column 8 reads source column 1.
    for (int y = 0; y < result.height(); ++y)
    {
        const std::uint32_t* source = a_Source.row(y / a_Factor);
        std::uint32_t* destination = result.row(y);
        for (int x = 0; x < result.width(); ++x)
        {
            destination[x] = source[x / a_Factor];
        }
    }
    return result;
}

constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int ChunkFrameBytes = 12; // length, type and CRC
constexpr unsigned char PaletteColourType = 3;
constexpr unsigned char GreyColourType = 0;

std::uint32_t bigEndian32(const unsigned char* a_Bytes)
{
    // Widened before shifting, as a byte of 0x80 or more shifted by 24 would not fit a signed int.
    return (std::uint32_t{a_Bytes[0]} << 24) | (std::uint32_t{a_Bytes[1]} << 16) |
           (std::uint32_t{a_Bytes[2]} << 8) | a_Bytes[3];
}

void putBigEndian32(unsigned char* a_Bytes, std::uint32_t a_Value)
{
    for (int i = 0; i < 4; ++i)
    {
        a_Bytes[i] = static_cast<unsigned char>(a_Value >> (24 - 8 * i));
    }
}

} // namespace

int tileMagnification(int a_Zoom)
{
    return (a_Zoom > 0) ? (1 << a_Zoom) : 1;
}

MapView tileSourceView(const TileAddress& a_Tile)
{
    const int magnification = tileMagnification(a_Tile.m_Zoom);
    // At zoom 3 the magnification is 8 and the side 32. The centre is then taken at tile pixel 16
    // * 8 = 128, which for tile 1 is block (256 + 128) / 8 = 48, the middle of blocks 32 to 63.
    const int side = TileSize / magnification;
    const int blocksPerPixel = (a_Tile.m_Zoom < 0) ? (1 << -a_Tile.m_Zoom) : 1;
    // The centre pixel side / 2 shows the centre block, so pixel i shows the tile's block i.
    const auto centre = [&](int a_TileCoord)
    { return static_cast<int>(tileBlock(a_TileCoord, (side / 2) * magnification, a_Tile.m_Zoom)); };
    return MapView{side, side, centre(a_Tile.m_X), centre(a_Tile.m_Y), blocksPerPixel};
}

Picture renderTile(const TileAddress& a_Tile, GeneratorList& a_Generators, BiomePalette a_Palette)
{
    Picture source =
        MapRenderer(tileSourceView(a_Tile), MapRenderer::Sampling::Automatic, a_Palette).render(a_Generators);
    const int magnification = tileMagnification(a_Tile.m_Zoom);
    // A null picture is passed on, so the caller sees the failed drawing.
    if (source.isNull() || (magnification == 1))
    {
        return source;
    }
    return magnify(source, magnification);
}

std::string encodeTilePng(const Picture& a_Picture)
{
    // A tile holds a few biome colours.
    return PngEncoder().encodePalette(a_Picture);
}

std::string repaintTilePng(const std::string& a_ClassicPng, BiomePalette a_Palette)
{
    const auto size = static_cast<std::size_t>(a_ClassicPng.size());
    if ((size < sizeof(PngSignature)) ||
        (std::memcmp(a_ClassicPng.data(), PngSignature, sizeof(PngSignature)) != 0))
    {
        return {};
    }
    std::string result = a_ClassicPng;
    auto* bytes = reinterpret_cast<unsigned char*>(result.data());
    std::size_t offset = sizeof(PngSignature);
    // Stays at a value that is neither grey nor palette until IHDR is read, so a PLTE chunk ahead
    // of it is rejected.
    unsigned char colourType = 0xFF;
    while (offset + ChunkFrameBytes <= size)
    {
        const std::uint32_t length = bigEndian32(bytes + offset);
        // Compared by subtraction, which the loop condition keeps from wrapping below zero; adding
        // a huge length to the offset could overflow where std::size_t has 32 bits.
        if (length > size - offset - ChunkFrameBytes)
        {
            return {};
        }
        unsigned char* type = bytes + offset + 4;
        unsigned char* data = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0)
        {
            if (length < 13)
            {
                return {};
            }
            // Follows four bytes each of width and height and one of bit depth.
            colourType = data[9];
            // Grey levels are the same in every palette.
            if (colourType == GreyColourType)
            {
                return result;
            }
            // Other colour types, such as the RGB files encodePalette() makes for more than 256
            // colours, have no palette to rely on and give an empty result.
            if (colourType != PaletteColourType)
            {
                return {};
            }
        }
        else if (std::memcmp(type, "PLTE", 4) == 0)
        {
            if ((colourType != PaletteColourType) || (length % 3 != 0))
            {
                return {};
            }
            for (std::uint32_t entry = 0; entry < length; entry += 3)
            {
                // The palette file holds the colours as red, green, blue.
                const std::uint32_t classic = 0xFF000000u | (std::uint32_t{data[entry]} << 16) |
                                              (std::uint32_t{data[entry + 1]} << 8) | data[entry + 2];
                const std::uint32_t painted = repaintPixel(classic, a_Palette);
                data[entry] = static_cast<unsigned char>(painted >> 16);
                data[entry + 1] = static_cast<unsigned char>(painted >> 8);
                data[entry + 2] = static_cast<unsigned char>(painted);
            }
            // A PNG chunk's CRC covers its type and data but not its length, so it starts at the
            // type and spans 4 + length bytes. The entry count is unchanged, so the pixel indices
            // and all later chunks stay valid.
            putBigEndian32(data + length, static_cast<std::uint32_t>(crc32_z(0L, type, 4 + length)));
            return result;
        }
        offset += ChunkFrameBytes + length;
    }
    // The chunks ran out before a palette or a grey header was found.
    return {};
}
