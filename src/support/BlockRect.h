#pragma once

#include <cstdint>
#include <string>

/**
 * A rectangle of block or chunk coordinates, both corners included: X from m_FirstX to m_LastX,
 * Z from m_FirstZ to m_LastZ. Its sizes are counted in 64 bits, since they may exceed the int range.
 */
struct BlockRect
{
    int m_FirstX = 0;
    int m_FirstZ = 0;
    int m_LastX = 0;
    int m_LastZ = 0;

    /** Whether the first corner lies at or before the last along both axes. */
    bool isOrdered() const { return (m_FirstX <= m_LastX) && (m_FirstZ <= m_LastZ); }

    std::int64_t width() const { return std::int64_t{m_LastX} - m_FirstX + 1; }
    std::int64_t height() const { return std::int64_t{m_LastZ} - m_FirstZ + 1; }

    /** The number of coordinates pairs in an ordered rectangle. */
    std::int64_t count() const { return width() * height(); }

    /** "X0,Z0:X1,Z1", as the command line writes it. */
    std::string text() const
    {
        return std::to_string(m_FirstX) + "," + std::to_string(m_FirstZ) + ":" + std::to_string(m_LastX) +
               "," + std::to_string(m_LastZ);
    }
};
