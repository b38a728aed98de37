#pragma once

// Exact integer arithmetic for searches: floor and ceil division and square roots on 64-bit values,
// so that distances are compared without rounding.

#include <cstdint>

namespace search
{

/** a / b rounded toward minus infinity; b > 0. */
constexpr std::int64_t floorDiv(std::int64_t a_A, std::int64_t a_B)
{
    const std::int64_t quotient = a_A / a_B;
    return ((a_A % a_B) < 0) ? quotient - 1 : quotient;
}

/** a / b rounded toward plus infinity; b > 0. */
constexpr std::int64_t ceilDiv(std::int64_t a_A, std::int64_t a_B)
{
    const std::int64_t quotient = a_A / a_B;
    return ((a_A % a_B) > 0) ? quotient + 1 : quotient;
}

/** The largest r with r * r <= a_Value. */
std::uint64_t integerSqrt(std::uint64_t a_Value);

/** The square root of a_Value rounded to the nearest integer (halves up). */
std::uint64_t roundedSqrt(std::uint64_t a_Value);

} // namespace search
