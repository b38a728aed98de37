#pragma once

// How the operations' outputs write shares of a view.

#include <cstdint>
#include <string>

/** a_Part / a_Whole as the shortest decimal that reads back as the same double, as JSON writes it. */
std::string shareText(std::uint64_t a_Part, std::uint64_t a_Whole);

/** The percentage a_Part / a_Whole with two decimals, such as "25.72". */
std::string percentText(std::uint64_t a_Part, std::uint64_t a_Whole);

/** "800x600 pixels at 16 blocks per pixel". */
std::string viewSizeText(int a_Width, int a_Height, int a_BlocksPerPixel);
