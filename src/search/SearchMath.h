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

/** The squared distance between two blocks, in unsigned arithmetic so that no product overflows. */
inline std::uint64_t squaredDistance(std::int64_t a_X1, std::int64_t a_Z1, std::int64_t a_X2,
                                     std::int64_t a_Z2)
{
    const auto dx = static_cast<std::uint64_t>(a_X1 - a_X2);
    const auto dz = static_cast<std::uint64_t>(a_Z1 - a_Z2);
    return dx * dx + dz * dz;
}

} // namespace search
