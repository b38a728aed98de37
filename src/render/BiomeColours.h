#pragma once

// The fixed colour of every biome, as pixels in the layout of QImage::Format_RGB32
// (a little-endian 32-bit 0xAARRGGBB word: bytes blue, green, red, alpha).

#include "generating/BiomeGen.h"
#include "render/ChunkImage.h"

#include <cstdint>

/** The pixel word of a biome value; values without a colour, and those outside 0..255, give 0x7F7F7F7F. */
std::uint32_t BiomeColour(int a_Biome);

/** Turns each biome of the map into its 4 pixel bytes, map index i into pixel i. */
void BiomeMapToImage(const BiomeMap& a_BiomeMap, ChunkImage& a_Image);
