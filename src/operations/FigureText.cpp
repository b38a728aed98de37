/*
 * Formats figures as text for the operations' outputs; the functions share no state.
 */
#include "operations/FigureText.h"

#include <nlohmann/json.hpp>

#include <cstdio>

std::string shareText(std::uint64_t a_Part, std::uint64_t a_Whole)
{
    // Both are turned into doubles before dividing, as whole-number division would make every
    // share below one 0; 1 of 4 gives 0.25.
    return nlohmann::json(static_cast<double>(a_Part) / static_cast<double>(a_Whole)).dump();
}

std::string percentText(std::uint64_t a_Part, std::uint64_t a_Whole)
{
    char text[32];
    // Rounded to two decimals, so 1 of 3 gives 33.33 and a small share can read 0.00.
    std::snprintf(text, sizeof(text), "%.2f",
                  100.0 * static_cast<double>(a_Part) / static_cast<double>(a_Whole));
    return text;
}

std::string viewSizeText(int a_Width, int a_Height, int a_BlocksPerPixel)
{
    return std::to_string(a_Width) + "x" + std::to_string(a_Height) + " pixels at " +
           std::to_string(a_BlocksPerPixel) + ((a_BlocksPerPixel == 1) ? " block" : " blocks") + " per pixel";
}
