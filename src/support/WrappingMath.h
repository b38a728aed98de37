#pragma once

// 32-bit two's-complement arithmetic that wraps on overflow, and conversions from floating
// point to int that are defined for every input. Generation relies on both being exact.

#include <cmath>
#include <cstdint>
#include <limits>

/** a + b, wrapping modulo 2^32. */
constexpr int WrapAdd(int a_A, int a_B)
{
    return static_cast<int>(static_cast<std::uint32_t>(a_A) + static_cast<std::uint32_t>(a_B));
}

/** a - b, wrapping modulo 2^32. */
constexpr int WrapSub(int a_A, int a_B)
{
    return static_cast<int>(static_cast<std::uint32_t>(a_A) - static_cast<std::uint32_t>(a_B));
}

/** a * b, wrapping modulo 2^32. */
constexpr int WrapMul(int a_A, int a_B)
{
    return static_cast<int>(static_cast<std::uint32_t>(a_A) * static_cast<std::uint32_t>(a_B));
}

/** (a_X1 - a_X2)^2 + (a_Z1 - a_Z2)^2 without any overflow: each difference wraps in 32 bits, as the
coordinates themselves do, and is then squared and summed exactly (at most 2^63). */
constexpr std::uint64_t ExactSquaredDistance(int a_X1, int a_Z1, int a_X2, int a_Z2)
{
    const std::int64_t dx = WrapSub(a_X1, a_X2);
    const std::int64_t dz = WrapSub(a_Z1, a_Z2);
    return static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dz * dz);
}

/** Converts to int truncating toward zero; values beyond the int range saturate and NaN gives 0. */
inline int TruncToInt(double a_Value)
{
    if (std::isnan(a_Value))
    {
        return 0;
    }
    if (a_Value >= 2147483647.0)
    {
        return std::numeric_limits<int>::max();
    }
    if (a_Value <= -2147483648.0)
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(a_Value);
}
