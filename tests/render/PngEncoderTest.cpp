/*
 * Encodes synthetic pictures and rendered maps, decodes the bytes again and compares them with the
 * source pixel by pixel. Three independent checks look at a file: Qt's reader, libpng's reader,
 * and a walk over the chunks that inflates the image data with zlib alone. Pictures come from
 * fixed seeds, so the one-threaded file can serve as the expected bytes for other thread counts.
 * Further tests cover devices that fail part way, null pictures, and the palette form, whose bytes
 * are compared with what Qt's own writer produces.
 */
#include "render/PngEncoder.h"
#include "render/MapRenderer.h"
#include "support/PictureTesting.h"
#include "world/World.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace
{

// The two patterns pull the encoder in opposite directions, one towards output about as large as
// its input and one towards long matches.
enum class Pattern
{
    Noise,   // every byte random: little to compress, many long deflate blocks
    Regions, // flat-coloured patches with ragged borders, like a biome map
};

QImage makePicture(int a_Width, int a_Height, Pattern a_Pattern, unsigned a_Seed = 1)
{
    // RGB32 stores 0xffRRGGBB words. The fill must keep the top byte at 0xff, because samePixels()
    // compares whole words.
    QImage image(a_Width, a_Height, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every call, so a failure can be repeated from the
    // size, pattern and strip height in its message.
    std::mt19937 random(a_Seed);
    for (int y = 0; y < a_Height; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < a_Width; ++x)
        {
            if (a_Pattern == Pattern::Noise)
            {
                row[x] = 0xff000000u | (random() & 0xffffffu);
                continue;
            }
            // One jitter of 0 to 2 shifts both coordinates, which frays the patch borders by up to
            // two pixels. At y = 0, x = 12 stays in patch 0 with jitter 0, but jitter 1 gives 13 /
            // 13 = 1, so the pixel takes patch 1 and the colour (37, 91, 53).
            const unsigned jitter = random() % 3;
            const unsigned patch = static_cast<unsigned>((x + jitter) / 13 + 7 * ((y + jitter) / 11));
            row[x] = qRgb(static_cast<int>(patch * 37 % 256), static_cast<int>(patch * 91 % 256),
                          static_cast<int>(patch * 53 % 256));
        }
    }
    return image;
}

QImage decodeWithQt(const QByteArray& a_Png)
{
    // Bytes that do not decode give a null image, which stays null through the conversion and is
    // reported by samePixels(). The conversion also brings palette or grey files to the word
    // layout that the comparison reads.
    return QImage::fromData(a_Png, "PNG").convertToFormat(QImage::Format_RGB32);
}

/** Decodes with libpng's own reader (CRCs and the zlib checksum checked); null on any error. */
QImage decodeWithLibpng(const QByteArray& a_Png)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, a_Png.constData(), static_cast<std::size_t>(a_Png.size())) ==
        0)
    {
        return QImage();
    }
    // The format read from the header must be plain 8-bit colour. A file with alpha, a palette or
    // grey samples therefore counts as a failure here, even if its pixels would be right.
    if (png.format != PNG_FORMAT_RGB)
    {
        // Giving up between the begin and finish calls leaves libpng's read state allocated, so it
        // has to be released by hand. The finish call releases it itself.
        png_image_free(&png);
        return QImage();
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which is why the sample pointer below can run
    // on from one row to the next without skipping padding.
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0)
    {
        return QImage();
    }
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGB32);
    const png_byte* sample = rgb.data();
    for (int y = 0; y < image.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, sample += 3)
        {
            row[x] = qRgb(sample[0], sample[1], sample[2]);
        }
    }
    return image;
}

// Each step shifts the earlier bytes up and adds the next one, so 00 00 01 2c becomes 1, then
// 0x100 | 0x2c = 300. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// over the higher bits. The caller must make sure that four bytes are there.
std::uint32_t bigEndian32(const QByteArray& a_Bytes, int a_Offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        value = (value << 8) | static_cast<unsigned char>(a_Bytes[a_Offset + i]);
    }
    return value;
}

/**
 * The image data of a PNG file, inflated by zlib, which unlike the image readers insists on the
 * stream's end and its Adler-32; nothing when the chunks or the stream are broken.
 */
std::optional<QByteArray> inflateImageData(const QByteArray& a_Png, int a_ExpectedSize)
{
    QByteArray compressed;
    // The 8 bytes of signature are skipped. A chunk is 4 bytes of length, 4 of type, the data and
    // 4 of CRC, so even an empty one takes 12 bytes. The CRCs are stepped over here, not compared.
    for (int offset = 8; offset + 12 <= a_Png.size();)
    {
        const int length = bigEndian32(a_Png, offset);
        if (offset + 12 + length > a_Png.size())
        {
            return std::nullopt;
        }
        if (a_Png.mid(offset + 4, 4) == "IDAT")
        {
            // The IDAT chunks are slices of a single zlib stream, so they have to be joined in
            // file order before inflating.
            compressed += a_Png.mid(offset + 8, length);
        }
        offset += 12 + length;
    }
    // One spare byte lets a stream that is one byte too long show up as a wrong size. A 2x3
    // picture expects 3 * (1 + 6) = 21 bytes and gets room for 22; anything longer than that does
    // not fit and gives nothing.
    QByteArray data(a_ExpectedSize + 1, '\0');
    uLongf size = static_cast<uLongf>(data.size());
    if (uncompress(reinterpret_cast<Bytef*>(data.data()), &size,
                   reinterpret_cast<const Bytef*>(compressed.constData()),
                   static_cast<uLong>(compressed.size())) != Z_OK)
    {
        return std::nullopt;
    }
    // zlib has replaced the buffer's capacity in size with the number of bytes it produced, so the
    // result has the stream's true length.
    data.resize(static_cast<int>(size));
    return data;
}

/** Whether both images hold the same RGB32 words (the padding byte is 0xff in both). */
::testing::AssertionResult samePixels(const QImage& a_Actual, const QImage& a_Expected)
{
    if (a_Actual.isNull())
    {
        return ::testing::AssertionFailure() << "did not decode";
    }
    if (a_Actual.size() != a_Expected.size())
    {
        return ::testing::AssertionFailure() << "decoded " << a_Actual.width() << "x" << a_Actual.height();
    }
    for (int y = 0; y < a_Expected.height(); ++y)
    {
        const auto* actual = reinterpret_cast<const QRgb*>(a_Actual.constScanLine(y));
        const auto* expected = reinterpret_cast<const QRgb*>(a_Expected.constScanLine(y));
        for (int x = 0; x < a_Expected.width(); ++x)
        {
            if (actual[x] != expected[x])
            {
                // Stops at the first difference in row order; the words are printed in hexadecimal
                // to make the channels readable.
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << actual[x] << " instead of " << expected[x];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Goes through the encoder object, which unlike the free functions lets the tests choose strip
// height and level. A strip height of 0 leaves the choice to the encoder.
QByteArray encode(const QImage& a_Image, int a_Threads, int a_StripRows,
                  int a_Level = PngEncoder::DefaultLevel)
{
    PngEncoder encoder(a_Threads);
    encoder.setStripRows(a_StripRows);
    encoder.setLevel(a_Level);
    return QByteArray::fromStdString(encoder.encode(toPicture(a_Image)));
}

/** The PNG file that writePng() writes to a stream. */
QByteArray writtenPng(const QImage& a_Image, int a_Threads, std::string& a_Error)
{
    std::ostringstream out;
    if (!writePng(toPicture(a_Image), out, a_Threads, a_Error))
    {
        // An empty array stands for failure, with the reason left in a_Error for the caller's
        // message.
        return QByteArray();
    }
    return QByteArray::fromStdString(out.str());
}

/** Accepts a fixed number of bytes, then fails every write. */
class FailingBuffer : public std::streambuf
{
public:
    explicit FailingBuffer(std::streamsize a_Capacity) : m_Capacity(a_Capacity) {}

protected:
    // The buffer never sets up a put area, so single characters arrive here and blocks go straight
    // to xsputn(). Both use the same count, and eof makes the stream set its badbit.
    int_type overflow(int_type a_Char) override
    {
        const char byte = traits_type::to_char_type(a_Char);
        return (xsputn(&byte, 1) == 1) ? a_Char : traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize a_Length) override
    {
        // A block that does not fit is refused whole and not counted: with a capacity of 40 and 33
        // bytes written, a block of 20 is turned away and the count stays at 33. Reaching the
        // capacity exactly is still a success.
        if (m_Written + a_Length > m_Capacity)
        {
            return 0;
        }
        m_Written += a_Length;
        return a_Length;
    }

private:
    std::streamsize m_Capacity;
    std::streamsize m_Written = 0;
};

struct Size
{
    int m_Width;
    int m_Height;
};

// Odd sizes, a single pixel, a single row and column, and pictures of several automatic strips.
const Size Sizes[] = {{1, 1}, {2, 3}, {7, 5}, {1000, 1}, {1, 1000}, {257, 129}, {1500, 400}};

// The one-threaded file is checked by all three decoders first, and the files of the other thread
// counts then only have to equal it byte for byte.
TEST(PngEncoderTest, DecodesToTheEncodedPixelsWithQtAndLibpng)
{
    for (const Size size : Sizes)
    {
        for (const Pattern pattern : {Pattern::Noise, Pattern::Regions})
        {
            const QImage picture = makePicture(size.m_Width, size.m_Height, pattern);
            // 0 is the automatic strip height; the others put strip borders at every row, at
            // every other row and at rows that do not divide the height.
            for (const int stripRows : {0, 1, 2, 7})
            {
                const QByteArray png = encode(picture, 1, stripRows);
                const std::string where = std::to_string(size.m_Width) + "x" + std::to_string(size.m_Height) +
                                          ", strips of " + std::to_string(stripRows) + " rows, pattern " +
                                          std::to_string(static_cast<int>(pattern));
                EXPECT_TRUE(samePixels(decodeWithQt(png), picture)) << where;
                EXPECT_TRUE(samePixels(decodeWithLibpng(png), picture)) << where;
                // Each row is one filter byte followed by three bytes per pixel, so 257x129 gives
                // 129 * (1 + 771) = 99588 bytes.
                const int filteredSize = size.m_Height * (1 + 3 * size.m_Width);
                const auto filtered = inflateImageData(png, filteredSize);
                // Has to be a fatal check, since the next line dereferences the result.
                ASSERT_TRUE(filtered) << where;
                EXPECT_EQ(filtered->size(), filteredSize) << where;
                // The larger counts exceed the number of strips in the small pictures; a 1x1
                // picture has just one row to share out among 64 threads.
                for (const int threads : {2, 3, 16, 64})
                {
                    EXPECT_EQ(encode(picture, threads, stripRows), png)
                        << where << ", " << threads << " threads";
                }
            }
        }
    }
}

TEST(PngEncoderTest, RenderedMapsDecodeToTheirPixels)
{
    std::string error;
    const auto world =
        World::open(std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples/multistepmap/world.ini", error);
    ASSERT_TRUE(world) << error;
    GeneratorList generators;
    generators.push_back(world->makeGenerator());
    // Flat regions over several automatic strips; a zoomed-out view in one.
    for (const MapView& view : {MapView{600, 700, -300, 900, 1}, MapView{64, 48, 0, 0, 16}})
    {
        const QImage picture = toQImage(MapRenderer(view).render(generators));
        ASSERT_FALSE(picture.isNull());
        // Takes the stream route on three threads, so a strip written out of order would show up
        // as a broken file or wrong pixels.
        const QByteArray png = writtenPng(picture, 3, error);
        ASSERT_FALSE(png.isEmpty()) << error;
        EXPECT_TRUE(samePixels(decodeWithLibpng(png), picture))
            << view.m_BlocksPerPixel << " blocks per pixel";
        EXPECT_TRUE(samePixels(decodeWithQt(png), picture)) << view.m_BlocksPerPixel << " blocks per pixel";
    }
}

TEST(PngEncoderTest, EveryCompressionLevelDecodes)
{
    const QImage picture = makePicture(301, 77, Pattern::Regions);
    // One strip (the whole picture at once) and strips of 5 rows.
    for (const int stripRows : {0, 5})
    {
        for (const int level : {0, 1, 6, 9})
        {
            const QByteArray png = encode(picture, 4, stripRows, level);
            const std::string where =
                "level " + std::to_string(level) + ", strips of " + std::to_string(stripRows);
            EXPECT_TRUE(samePixels(decodeWithLibpng(png), picture)) << where;
            EXPECT_TRUE(samePixels(decodeWithQt(png), picture)) << where;
            // Only success is checked: the stream must end properly and fit the 77 * 904 = 69608
            // expected bytes plus the spare one.
            EXPECT_TRUE(inflateImageData(png, 77 * (1 + 3 * 301))) << where;
        }
    }
}

TEST(PngEncoderTest, WritesEightBitRgbWithoutAlpha)
{
    const QByteArray png =
        QByteArray::fromStdString(encodePng(toPicture(makePicture(300, 200, Pattern::Regions))));
    // 33 bytes are the signature (8) and the whole IHDR chunk (25). The fixed offsets below rely
    // on this, so the check is fatal.
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    // IHDR's data starts at 16, after the signature, the chunk length and the type. Width and
    // height take four bytes each, followed by the single-byte fields from 24 on.
    EXPECT_EQ(bigEndian32(png, 16), 300u);
    EXPECT_EQ(bigEndian32(png, 20), 200u);
    EXPECT_EQ(png.at(24), 8); // bits per sample
    EXPECT_EQ(png.at(25), 2); // RGB
    EXPECT_EQ(png.at(28), 0); // not interlaced
    // The explicit length is needed because the literal starts with zero bytes, which would
    // otherwise end the string at once.
    EXPECT_TRUE(png.endsWith(QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12)));
}

TEST(PngEncoderTest, NullPictureGivesNothing)
{
    EXPECT_TRUE(encodePng(Picture()).empty());
    EXPECT_TRUE(PngEncoder().encodePalette(Picture()).empty());
    std::ostringstream out;
    std::string error;
    EXPECT_FALSE(writePng(Picture(), out, 4, error));
    EXPECT_FALSE(error.empty());
    // The failure has to come before the first byte, so that a null picture leaves no half-written
    // file.
    EXPECT_TRUE(out.str().empty());
}

TEST(PngEncoderTest, DeviceFailureIsReportedAtAnyPoint)
{
    const Picture picture = toPicture(makePicture(200, 300, Pattern::Noise));
    // The whole picture at once, and many small strips, so that a failure meets workers that are
    // running and waiting.
    for (const int stripRows : {0, 3})
    {
        PngEncoder single(1);
        single.setStripRows(stripRows);
        // Measured at the same strip height as the failing runs, because the limits below are
        // counted back from this file's end.
        const auto fullSize = static_cast<std::streamsize>(single.encode(picture).size());
        // The limits fall before the first byte, right after the signature, shortly after the
        // header, in the middle, one byte before the closing 12-byte chunk, and on the last byte.
        for (const std::streamsize capacity : {std::streamsize{0}, std::streamsize{8}, std::streamsize{40},
                                               fullSize / 2, fullSize - 13, fullSize - 1})
        {
            for (const int threads : {1, 4, 32})
            {
                // Each run needs a new buffer and stream, since the byte count and the stream's
                // error state would carry over.
                FailingBuffer buffer(capacity);
                std::ostream device(&buffer);
                PngEncoder encoder(threads);
                encoder.setStripRows(stripRows);
                std::string error;
                EXPECT_FALSE(encoder.write(picture, device, error))
                    << capacity << " bytes, " << threads << " threads, strips of " << stripRows;
                EXPECT_EQ(error, "write error");
            }
        }
        // A device with exactly enough room must succeed, which shows that the failures above come
        // from the missing bytes and not from the device class.
        FailingBuffer roomy(fullSize);
        std::ostream device(&roomy);
        std::string error;
        PngEncoder encoder(4);
        encoder.setStripRows(stripRows);
        EXPECT_TRUE(encoder.write(picture, device, error)) << error;
    }
}

TEST(PngEncoderTest, FailedStreamFails)
{
    std::ostringstream failed;
    // The stream is bad before the encoder sees it, so it takes no bytes at all; this must give
    // the same message as a failure half way.
    failed.setstate(std::ios::badbit);
    std::string error;
    EXPECT_FALSE(writePng(toPicture(makePicture(5, 5, Pattern::Noise)), failed, 2, error));
    EXPECT_EQ(error, "write error");
}

} // namespace

namespace
{

/** Tiles as they were written before the encoder had a palette form: Qt's writer at quality 50,
 * with the palette in the order the colours first appear. */
QByteArray qtPaletteReference(const QImage& a_Picture)
{
    QImage indexed(a_Picture.size(), QImage::Format_Indexed8);
    QVector<QRgb> colours;
    for (int y = 0; y < a_Picture.height(); ++y)
    {
        for (int x = 0; x < a_Picture.width(); ++x)
        {
            const QRgb colour = a_Picture.pixel(x, y) | 0xFF000000u;
            // A new colour gets the next free index. The indices are stored in single bytes, so
            // a_Picture may hold at most 256 colours.
            int index = static_cast<int>(colours.indexOf(colour));
            if (index < 0)
            {
                index = static_cast<int>(colours.size());
                colours.push_back(colour);
            }
            indexed.scanLine(y)[x] = static_cast<uchar>(index);
        }
    }
    indexed.setColorTable(colours);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // PNG is lossless, so the quality changes the compression and thereby the bytes, but not the
    // pixels. The byte comparison depends on this value.
    writer.setQuality(50);
    // A non-fatal check, because gtest's fatal ones cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(writer.write(indexed));
    return bytes;
}

TEST(PngEncoderTest, PalettePicturesAreByteForByteWhatTilesAlwaysWere)
{
    // Few colours in runs, many colours (one IDAT chunk and several), a single colour and grey
    // ramps, which are written without a palette. Tiles hold 64 KiB of indices; the earlier writer
    // shrank the compression window of pictures under 16 KiB, which no tile is.
    const auto picture = [](int a_Width, int a_Height, int a_Colours, int a_Run)
    {
        QImage image(a_Width, a_Height, QImage::Format_RGB32);
        std::mt19937 random(static_cast<unsigned>(a_Colours * 131 + a_Run));
        for (int y = 0; y < a_Height; ++y)
        {
            for (int x = 0; x < a_Width; ++x)
            {
                // The random bit breaks up the runs. With 5 colours in runs of 16, the pixel at x
                // = 16, y = 0 gets (7 + 0 or 1) % 5, so colour 2 or 3.
                const auto colour =
                    ((x / a_Run) * 7 + y / a_Run + static_cast<int>(random() % 2)) % a_Colours;
                // The multiplier is odd, so different colour numbers keep different low 24 bits
                // even when the product runs over; what spills into the top byte vanishes in the
                // opaque alpha.
                image.setPixel(x, y, 0xFF000000u | (static_cast<std::uint32_t>(colour) * 0x030507u));
            }
        }
        return image;
    };
    // The smallest picture, 256x128, still has 32 KiB of indices and so stays above the 16 KiB
    // bound.
    for (const QImage& image : {picture(256, 256, 5, 16), picture(256, 256, 64, 1), picture(256, 256, 256, 2),
                                picture(256, 256, 1, 1), picture(256, 128, 200, 1)})
    {
        const QByteArray png = QByteArray::fromStdString(PngEncoder().encodePalette(toPicture(image)));
        EXPECT_EQ(png, qtPaletteReference(image)) << image.width() << "x" << image.height();
    }
}

TEST(PngEncoderTest, PaletteFormFallsBackToRgbBeyond256Colours)
{
    QImage image(300, 2, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x)
    {
        // The first row alone has 300 different colours, and the 257th appears at x = 256, after a
        // full palette's worth has already been seen.
        image.setPixel(x, 0, 0xFF000000u | static_cast<std::uint32_t>(x));
        image.setPixel(x, 1, 0xFF000000u | static_cast<std::uint32_t>(x * 0x100));
    }
    const Picture picture = toPicture(image);
    EXPECT_EQ(PngEncoder().encodePalette(picture), PngEncoder().encode(picture));
}

} // namespace
