#pragma once

// Strict, locale-independent parsing of the numbers in command-line arguments and request parameters.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

/** The whole text as a decimal int (optional minus sign, digits only); nothing on garbage or overflow. */
std::optional<int> parseInt(std::string_view a_Text);

/** The same for a 64-bit number. */
std::optional<std::int64_t> parseInt64(std::string_view a_Text);

/** Two ints separated by exactly one a_Separator, each as parseInt reads it. */
std::optional<std::pair<int, int>> parseIntPair(std::string_view a_Text, char a_Separator);

/** Two such pairs separated by exactly one ':', such as "X0,Z0:X1,Z1", as {X0, Z0, X1, Z1}. */
std::optional<std::array<int, 4>> parseIntCorners(std::string_view a_Text);
