#pragma once

// Exact integer arithmetic for searches: floor and ceil division (the coordinates' own) and square
// roots on 64-bit values, so that distances are compared without rounding.

#include "support/FloorDivision.h"

#include <cstdint>

namespace search
{

using ::ceilDiv;
using ::floorDiv;

/** The largest r with r * r <= a_Value. */
std::uint64_t integerSqrt(std::uint64_t a_Value);

/** The square root of a_Value rounded to the nearest integer (halves up). */
std::uint64_t roundedSqrt(std::uint64_t a_Value);

} // namespace search
