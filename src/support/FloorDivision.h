#pragma once

// Coordinate arithmetic: division that rounds towards minus or plus infinity, as block, chunk and
// tile coordinates need (block -1 lies in chunk -1, not in chunk 0 as C++'s truncating division
// would have it), and whether a coordinate computed in 64 bits is a block of the world.

#include <cstdint>
#include <limits>

/** Whether a_Value lies in the int range, as every block coordinate does. */
constexpr bool fitsInt(std::int64_t a_Value)
{
    return (a_Value >= std::numeric_limits<int>::min()) && (a_Value <= std::numeric_limits<int>::max());
}

/** floor(a_Value / a_Divisor) for a positive a_Divisor. */
constexpr std::int64_t floorDiv(std::int64_t a_Value, std::int64_t a_Divisor)
{
    const std::int64_t quotient = a_Value / a_Divisor;
    return ((a_Value % a_Divisor) < 0) ? quotient - 1 : quotient;
}

/** ceil(a_Value / a_Divisor) for a positive a_Divisor. */
constexpr std::int64_t ceilDiv(std::int64_t a_Value, std::int64_t a_Divisor)
{
    const std::int64_t quotient = a_Value / a_Divisor;
    return ((a_Value % a_Divisor) > 0) ? quotient + 1 : quotient;
}

/** floor(a_Value / 2^a_Shift) for a_Shift in 0..62. */
constexpr std::int64_t floorDivPow2(std::int64_t a_Value, int a_Shift)
{
    return floorDiv(a_Value, std::int64_t{1} << a_Shift);
}

/** floor(a_Value / a_Divisor) of an int by a positive int, which always fits an int. */
constexpr int floorDivInt(int a_Value, int a_Divisor)
{
    return static_cast<int>(floorDiv(a_Value, a_Divisor));
}
