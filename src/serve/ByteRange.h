#pragma once

#include <cstddef>
#include <string_view>

/**
 * What a Range header asks of a body of a_Size bytes. At most one range is ever served: a
 * header that asks for several, or that is not understood, gets the whole body, so that no
 * request can make the reply larger than the body.
 */
struct ByteRange
{
    enum class Kind
    {
        Whole,         ///< no usable range: the whole body, status 200
        Part,          ///< the bytes m_First..m_Last, status 206
        Unsatisfiable, ///< one range that lies beyond the body: status 416
    };

    Kind m_Kind = Kind::Whole;
    std::size_t m_First = 0;
    std::size_t m_Last = 0; ///< included

    /** The range that a_Header (the Range header's value) selects. */
    static ByteRange select(std::string_view a_Header, std::size_t a_Size);
};
