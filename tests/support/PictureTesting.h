#pragma once

// Pictures of the render library as Qt images and back, for the tests that read or write them with Qt.

#include "render/Picture.h"

#include <QImage>

#include <algorithm>

/** The same pixels as a Format_RGB32 image; null for a null picture. */
inline QImage toQImage(const Picture& a_Picture)
{
    if (a_Picture.isNull())
    {
        return QImage();
    }
    QImage image(a_Picture.width(), a_Picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < a_Picture.height(); ++y)
    {
        std::copy_n(a_Picture.row(y), a_Picture.width(), reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    }
    return image;
}

/** The image's pixels, converted to Format_RGB32 first, as a picture; null for a null image. */
inline Picture toPicture(const QImage& a_Image)
{
    if (a_Image.isNull())
    {
        return Picture();
    }
    const QImage image = a_Image.convertToFormat(QImage::Format_RGB32);
    Picture picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
    {
        std::copy_n(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)), image.width(),
                    picture.row(y));
    }
    return picture;
}
