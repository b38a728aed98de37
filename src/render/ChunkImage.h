#pragma once

#include <array>
#include <cstdint>

/**
 * The pixels of one chunk: 16 rows (z) of 16 pixels (x), 4 bytes each, pixel (x, z) at byte
 * 4 * (16 * z + x). Each pixel is a 32-bit word in the layout of a Picture and of the viewer's
 * QImage::Format_RGB32 (0xAARRGGBB in host order, which is blue, green, red, alpha in memory on little-endian
 * machines), so a view copies whole rows into its image without conversion.
 */
using ChunkImage = std::array<std::uint8_t, 16 * 16 * 4>;
