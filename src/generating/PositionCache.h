#pragma once

// A small cache of values that depend only on a position (a block node or a cell), for single
// columns whose neighbours need the same nodes or cells again. Direct-mapped: a position's slot
// is a hash of its coordinates, and a new position simply replaces the one in its slot.

#include <array>
#include <cstddef>
#include <cstdint>

/**
 * Holds up to 2^tCacheBits values by their position (X, Z). The positions used lie on a lattice
 * of spacing 2^tSpacingBits, so the low bits are dropped before hashing to spread neighbours.
 */
template <typename tValue, int tCacheBits, int tSpacingBits = 0>
class cPositionCache
{
public:
    cPositionCache()
    {
        for (sEntry& entry : m_Entries)
        {
            entry.m_Used = false;
        }
    }

    /** The value at (a_X, a_Z), computed into the cache with a_Compute(X, Z, value) when not held. */
    template <typename tCompute>
    const tValue& Get(int a_X, int a_Z, tCompute&& a_Compute)
    {
        const std::uint32_t key = (static_cast<std::uint32_t>(a_X) >> tSpacingBits) * 0x9E3779B1u +
                                  (static_cast<std::uint32_t>(a_Z) >> tSpacingBits) * 0x85EBCA77u;
        sEntry& entry = m_Entries[key >> (32 - tCacheBits)];
        if (!entry.m_Used || (entry.m_X != a_X) || (entry.m_Z != a_Z))
        {
            entry.m_X = a_X;
            entry.m_Z = a_Z;
            entry.m_Used = true;
            a_Compute(a_X, a_Z, entry.m_Value);
        }
        return entry.m_Value;
    }

private:
    struct sEntry
    {
        int m_X;
        int m_Z;
        bool m_Used;
        tValue m_Value;
    };

    std::array<sEntry, std::size_t{1} << tCacheBits> m_Entries;
};
