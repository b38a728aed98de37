#pragma once

// The fixed colour of every biome in each of the map's palettes, as pixels in the layout of a
// Picture and of the viewer's QImage::Format_RGB32 (a little-endian 32-bit 0xAARRGGBB word: bytes blue,
// green, red, alpha).

#include "generating/BiomeGen.h"
#include "render/ChunkImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/** The colour tables the map can be painted in. */
enum class BiomePalette
{
    Classic, ///< the viewer's table, the default everywhere
    Natural, ///< the classic table with the red and blue of every colour swapped: blue water, sandy desert
};

/** The palette's name as the command line and the web addresses write it: "classic" or "natural". */
const char* biomePaletteName(BiomePalette a_Palette);

/** The palette of that name, if there is one. */
std::optional<BiomePalette> biomePaletteNamed(std::string_view a_Name);

/** "classic or natural": every palette's name, for messages. */
std::string biomePaletteNameList();

/**
 * The pixel word of a biome value in a_Palette; values without a colour, and those outside 0..255,
 * give 0x7F7F7F7F (the same grey in every palette).
 */
std::uint32_t BiomeColour(int a_Biome, BiomePalette a_Palette = BiomePalette::Classic);

/**
 * The pixel word that a biome painted a_ClassicPixel in the classic palette has in a_Palette: every
 * palette recolours the classic one colour by colour, one to one.
 */
std::uint32_t repaintPixel(std::uint32_t a_ClassicPixel, BiomePalette a_Palette);

/** Turns each biome of the map into its 4 pixel bytes in a_Palette, map index i into pixel i. */
void BiomeMapToImage(const BiomeMap& a_BiomeMap, ChunkImage& a_Image,
                     BiomePalette a_Palette = BiomePalette::Classic);
