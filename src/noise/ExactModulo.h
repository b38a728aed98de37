#pragma once

// The remainder of unsigned 32-bit numbers by one divisor that is used many times, without a
// division instruction: one precomputed 64-bit reciprocal, two multiplications, exact for every
// numerator and every divisor from 1 to 2^32 - 1 (Lemire, Kaser and Kurz, "Faster remainder by
// direct computation", 2019).

#include <cstdint>

class cExactModulo
{
public:
    /** a_Divisor must be at least 1. */
    explicit cExactModulo(std::uint32_t a_Divisor)
        : m_Divisor(a_Divisor), m_Reciprocal(UINT64_MAX / a_Divisor + 1) // wraps to 0 for 1, as it must
    {
    }

    /** a_Value % divisor. */
    std::uint32_t operator()(std::uint32_t a_Value) const
    {
        const std::uint64_t fraction = m_Reciprocal * a_Value;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * m_Divisor) >> 64);
    }

private:
    std::uint64_t m_Divisor;
    std::uint64_t m_Reciprocal;
};
