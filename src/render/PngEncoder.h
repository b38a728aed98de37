#pragma once

#include "render/Picture.h"

#include <cstddef>
#include <ostream>
#include <string>

/**
 * Writes pictures as 8-bit RGB PNG files, fast enough that encoding keeps up with parallel rendering.
 *
 * Every row uses the Up filter: in a map of flat-coloured regions most rows repeat the one above, so
 * the filtered data is nearly all zeros, which the fast deflate levels compress well. A picture that
 * fits one strip (a tile, say) is compressed in one call of libdeflate. Larger ones are cut into
 * strips that worker threads compress independently with zlib, each into a raw deflate run that
 * ends on a byte boundary (a sync flush; the last strip finishes the stream), so the runs
 * concatenate into one zlib stream whose Adler-32 is combined from the strips' checksums.
 * Compressed strips are written in order as soon as they are ready, and only a few strips per
 * worker are held in memory, so a picture of any size needs little more than its own pixels.
 *
 * The strip height depends only on the picture's width, so the file is the same byte for byte for
 * every number of threads.
 */
class PngEncoder
{
public:
    /** Level 2: on flat maps as fast as level 1 and a little smaller; on detailed (zoomed-out)
        maps three times faster than level 6 for about 17 % more bytes. */
    static constexpr int DefaultLevel = 2;

    /** The filtered bytes per strip aimed at (a strip holds at least one row). */
    static constexpr std::size_t DefaultStripBytes = std::size_t{1} << 19;

    /** An encoder that compresses on up to a_Threads threads (at least one: the caller's). */
    explicit PngEncoder(int a_Threads = 1);

    /** Rows per strip; 0 (the default) derives them from DefaultStripBytes. */
    void setStripRows(int a_Rows) { m_StripRows = a_Rows; }

    /** The compression level on zlib's scale, 0 (stored) to 9 (smallest). */
    void setLevel(int a_Level) { m_Level = a_Level; }

    /**
     * Writes a_Image as a PNG file to a_Out. False, with the reason in a_Error, when the picture is
     * null, memory runs out or the stream fails ("write error": the stream knows the cause); the
     * stream may then hold part of a file.
     */
    bool write(const Picture& a_Image, std::ostream& a_Out, std::string& a_Error) const;

    /** The PNG file of a_Image in memory; empty on failure. */
    std::string encode(const Picture& a_Image) const;

    /**
     * The PNG file of a picture of few colours, such as a tile, as an 8-bit palette
     * picture: a quarter of the data to compress. Compressed in one piece at zlib level 4 without
     * row filters, with the palette in the order the colours first appear, its bytes are those
     * that tiles have always had (for pictures of more than 16 KiB of indices, as every tile is;
     * smaller ones are compressed with the same full window). A picture of more than 256 colours
     * is encoded as encode() does it. Empty on failure.
     */
    std::string encodePalette(const Picture& a_Image) const;

private:
    int m_Threads;
    int m_StripRows = 0;
    int m_Level = DefaultLevel;
};

/** The PNG file (8-bit RGB) of a picture, compressed on a_Threads threads; empty on failure. */
std::string encodePng(const Picture& a_Image, int a_Threads = 1);

/** Writes a_Image as a PNG file to a_Out; false, with the reason in a_Error, on failure. */
bool writePng(const Picture& a_Image, std::ostream& a_Out, int a_Threads, std::string& a_Error);
