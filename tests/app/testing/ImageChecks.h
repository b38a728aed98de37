#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

/** The 32-bit word of pixel (a_X, a_Y) of a Format_RGB32 image, exactly as stored. */
inline std::uint32_t PixelWord(const QImage& a_Image, int a_X, int a_Y)
{
    return reinterpret_cast<const std::uint32_t*>(a_Image.constScanLine(a_Y))[a_X];
}

/** Floor division and the matching non-negative remainder, for mapping pixels to chunks. */
inline int FloorDiv(int a_Value, int a_Divisor)
{
    return (a_Value >= 0) ? a_Value / a_Divisor : -((-a_Value + a_Divisor - 1) / a_Divisor);
}

inline int FloorMod(int a_Value, int a_Divisor)
{
    return a_Value - FloorDiv(a_Value, a_Divisor) * a_Divisor;
}

/** Empty when every pixel word equals a_Expected(x, y); otherwise describes the first difference. */
inline QString FirstMismatch(const QImage& a_Image, const std::function<std::uint32_t(int, int)>& a_Expected)
{
    for (int y = 0; y < a_Image.height(); ++y)
    {
        for (int x = 0; x < a_Image.width(); ++x)
        {
            const std::uint32_t expected = a_Expected(x, y);
            const std::uint32_t actual = PixelWord(a_Image, x, y);
            if (expected != actual)
            {
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual, 8, 16, QLatin1Char('0'))
                    .arg(expected, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

/** The placeholder word at a pixel of a view whose block (0, 0) is at (a_Width / 2, a_Height / 2). */
inline std::uint32_t PlaceholderWord(int a_X, int a_Y, int a_Width, int a_Height)
{
    const int x = FloorMod(a_X - a_Width / 2, 16);
    const int z = FloorMod(a_Y - a_Height / 2, 16);
    const std::uint32_t grey = (((x ^ z) & 8) != 0) ? 136 : 68;
    return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
}
