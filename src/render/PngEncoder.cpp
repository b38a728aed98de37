#include "render/PngEncoder.h"

#include "support/TaskGroup.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>
#include <utility>
#include <vector>

namespace
{

using uchar = unsigned char;

constexpr std::array<uchar, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int BytesPerPixel = 3;
constexpr uchar FilterUp = 2;
/** Negative: raw deflate, without zlib's header and trailer, which the encoder writes itself. */
constexpr int RawDeflateWindowBits = -15;
/** zlib's default size for its match tables. */
constexpr int MemLevel = 8;
/** Length and type before a chunk's data, CRC after it. */
constexpr std::size_t ChunkHeaderBytes = 8;
constexpr std::size_t ChunkCrcBytes = 4;
constexpr std::size_t ZlibHeaderBytes = 2;
/** A chunk's data may not exceed 2^31 - 1 bytes. */
constexpr std::size_t MaxChunkData = 0x7fffffff;
/** Strips in flight per worker: enough to keep every worker busy while the writer waits for the oldest. */
constexpr std::size_t StripsPerWorker = 4;

const char* const OutOfMemory = "not enough memory to encode the picture";
const char* const WriteError = "write error";

void putBigEndian32(uchar* a_Out, std::uint32_t a_Value)
{
    a_Out[0] = static_cast<uchar>(a_Value >> 24);
    a_Out[1] = static_cast<uchar>(a_Value >> 16);
    a_Out[2] = static_cast<uchar>(a_Value >> 8);
    a_Out[3] = static_cast<uchar>(a_Value);
}

/** Fills in the length, type and CRC of a chunk whose a_Chunk.size() - 12 data bytes are in place. */
void frameChunk(std::vector<uchar>& a_Chunk, const char (&a_Type)[5])
{
    const std::size_t length = a_Chunk.size() - ChunkHeaderBytes - ChunkCrcBytes;
    putBigEndian32(a_Chunk.data(), static_cast<std::uint32_t>(length));
    std::copy(a_Type, a_Type + 4, a_Chunk.begin() + 4);
    const uLong crc = crc32_z(0L, a_Chunk.data() + 4, 4 + length);
    putBigEndian32(a_Chunk.data() + ChunkHeaderBytes + length, static_cast<std::uint32_t>(crc));
}

/** A complete chunk: length, type, a_Data, CRC. */
std::vector<uchar> makeChunk(const char (&a_Type)[5], const uchar* a_Data, std::size_t a_Length)
{
    std::vector<uchar> chunk(ChunkHeaderBytes + a_Length + ChunkCrcBytes);
    std::copy(a_Data, a_Data + a_Length, chunk.begin() + ChunkHeaderBytes);
    frameChunk(chunk, a_Type);
    return chunk;
}

/** The byte-wise differences a - b of two pixels, each byte modulo 256 (no borrow between bytes). */
std::uint32_t byteDifferences(std::uint32_t a_Pixel, std::uint32_t a_Above)
{
    constexpr std::uint32_t High = 0x80808080u;
    return ((a_Pixel | High) - (a_Above & ~High)) ^ ((a_Pixel ^ ~a_Above) & High);
}

/**
 * Row a_Y as filter type byte and RGB differences to the row above (zero above the first row).
 * Writes one byte beyond the row: every pixel is stored as four bytes, of which the next pixel
 * overwrites the last.
 */
void filterRow(const Picture& a_Image, int a_Y, uchar* a_Out)
{
    const int width = a_Image.width();
    const std::uint32_t* pixels = a_Image.row(a_Y);
    const std::uint32_t* above = (a_Y > 0) ? a_Image.row(a_Y - 1) : nullptr;
    uchar* out = a_Out;
    *out++ = FilterUp;
    for (int x = 0; x < width; ++x, out += BytesPerPixel)
    {
        const std::uint32_t difference = byteDifferences(pixels[x], (above != nullptr) ? above[x] : 0u);
        // 0xAARRGGBB reversed and shifted is 0x00BBGGRR: R, G, B, 0 in memory on a little-endian machine.
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
        {
            const std::uint32_t rgb = __builtin_bswap32(difference) >> 8;
            std::memcpy(out, &rgb, sizeof(rgb));
        }
        else
        {
            out[0] = static_cast<uchar>(difference >> 16);
            out[1] = static_cast<uchar>(difference >> 8);
            out[2] = static_cast<uchar>(difference);
            out[3] = 0;
        }
    }
}

/** The two bytes that open a zlib stream with a 32 KiB window, flagged with the speed class of a_Level. */
std::array<uchar, ZlibHeaderBytes> zlibHeader(int a_Level)
{
    const unsigned method = 0x78;
    const unsigned speedClass = (a_Level < 2) ? 0 : (a_Level < 6) ? 1 : (a_Level == 6) ? 2 : 3;
    unsigned flags = speedClass << 6;
    flags += 31 - (method * 256 + flags) % 31;
    return {static_cast<uchar>(method), static_cast<uchar>(flags)};
}

/** The rows of the picture and how they are cut into strips. */
struct StripLayout
{
    const Picture& m_Image;
    std::size_t m_RowBytes;
    int m_StripRows;
    std::size_t m_StripCount;
    int m_Level;

    int firstRow(std::size_t a_Strip) const { return static_cast<int>(a_Strip) * m_StripRows; }
    int rowCount(std::size_t a_Strip) const
    {
        return std::min(m_StripRows, m_Image.height() - firstRow(a_Strip));
    }
    bool isLast(std::size_t a_Strip) const { return a_Strip + 1 == m_StripCount; }
};

/** One strip, compressed and framed as an IDAT chunk, with what the stream's checksum needs. */
struct CompressedStrip
{
    std::vector<uchar> m_Chunk;
    uLong m_Adler = 0;
    std::size_t m_RawBytes = 0;
};

/** Filters and deflates strips; one per worker, reusing its zlib state and buffers. */
class StripCompressor
{
public:
    explicit StripCompressor(const StripLayout& a_Layout) : m_Layout(a_Layout) {}

    StripCompressor(const StripCompressor&) = delete;
    StripCompressor& operator=(const StripCompressor&) = delete;

    ~StripCompressor()
    {
        if (m_Initialised)
        {
            deflateEnd(&m_Stream);
        }
    }

    /** The strip as a chunk; nothing when zlib fails or memory runs out (std::bad_alloc is caught). */
    std::optional<CompressedStrip> compress(std::size_t a_Strip)
    {
        try
        {
            return compressStrip(a_Strip);
        }
        catch (const std::bad_alloc&)
        {
            return std::nullopt;
        }
    }

private:
    std::optional<CompressedStrip> compressStrip(std::size_t a_Strip)
    {
        if (!prepare())
        {
            return std::nullopt;
        }
        const int first = m_Layout.firstRow(a_Strip);
        const int rows = m_Layout.rowCount(a_Strip);
        m_Stream.next_out = m_Output.data();
        m_Stream.avail_out = outputSpace(0);
        // libdeflate's Adler-32 is the same function, several times faster than zlib's.
        std::uint32_t adler = 1;
        for (int row = first; row < first + rows; ++row)
        {
            filterRow(m_Layout.m_Image, row, m_Row.data());
            adler = libdeflate_adler32(adler, m_Row.data(), m_Layout.m_RowBytes);
            m_Stream.next_in = m_Row.data();
            m_Stream.avail_in = static_cast<uInt>(m_Layout.m_RowBytes);
            while (m_Stream.avail_in > 0)
            {
                if (!makeRoom() || deflate(&m_Stream, Z_NO_FLUSH) == Z_STREAM_ERROR)
                {
                    return std::nullopt;
                }
            }
        }
        // A sync flush ends the run on a byte boundary without ending the stream, so that the next
        // strip's run, started from a reset state, continues it; the last strip finishes it.
        const int flush = m_Layout.isLast(a_Strip) ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;)
        {
            if (!makeRoom())
            {
                return std::nullopt;
            }
            const int result = deflate(&m_Stream, flush);
            if (result == Z_STREAM_ERROR)
            {
                return std::nullopt;
            }
            if ((flush == Z_FINISH) ? (result == Z_STREAM_END) : (m_Stream.avail_out > 0))
            {
                break;
            }
        }
        const std::size_t deflated = static_cast<std::size_t>(m_Stream.next_out - m_Output.data());
        const std::size_t header = (a_Strip == 0) ? ZlibHeaderBytes : 0;
        if (header + deflated > MaxChunkData)
        {
            return std::nullopt;
        }
        CompressedStrip strip;
        strip.m_Chunk.resize(ChunkHeaderBytes + header + deflated + ChunkCrcBytes);
        const auto data = strip.m_Chunk.begin() + static_cast<std::ptrdiff_t>(ChunkHeaderBytes);
        if (header > 0)
        {
            const auto bytes = zlibHeader(m_Layout.m_Level);
            std::copy(bytes.begin(), bytes.end(), data);
        }
        std::copy(m_Output.data(), m_Output.data() + deflated, data + static_cast<std::ptrdiff_t>(header));
        frameChunk(strip.m_Chunk, "IDAT");
        strip.m_Adler = adler;
        strip.m_RawBytes = m_Layout.m_RowBytes * static_cast<std::size_t>(rows);
        return strip;
    }

    /** Sets up zlib once, or resets it for the next strip. */
    bool prepare()
    {
        if (m_Initialised)
        {
            return deflateReset(&m_Stream) == Z_OK;
        }
        m_Row.resize(m_Layout.m_RowBytes + 1);
        m_Output.resize(
            std::min<std::size_t>(compressBound(static_cast<uLong>(
                                      m_Layout.m_RowBytes * static_cast<std::size_t>(m_Layout.m_StripRows))) +
                                      64,
                                  std::numeric_limits<uInt>::max()));
        m_Initialised = deflateInit2(&m_Stream, m_Layout.m_Level, Z_DEFLATED, RawDeflateWindowBits, MemLevel,
                                     Z_DEFAULT_STRATEGY) == Z_OK;
        return m_Initialised;
    }

    /** Output space from a_Used on, as much as zlib can take in one call. */
    uInt outputSpace(std::size_t a_Used) const
    {
        return static_cast<uInt>(
            std::min<std::size_t>(m_Output.size() - a_Used, std::numeric_limits<uInt>::max()));
    }

    /** Grows the output buffer when zlib has filled it; false when it would outgrow a chunk. */
    bool makeRoom()
    {
        if (m_Stream.avail_out > 0)
        {
            return true;
        }
        const std::size_t used = static_cast<std::size_t>(m_Stream.next_out - m_Output.data());
        if (used >= MaxChunkData)
        {
            return false;
        }
        m_Output.resize(std::max<std::size_t>(2 * m_Output.size(), 1024));
        m_Stream.next_out = m_Output.data() + used;
        m_Stream.avail_out = outputSpace(used);
        return true;
    }

    const StripLayout& m_Layout;
    z_stream m_Stream{};
    bool m_Initialised = false;
    std::vector<uchar> m_Row;
    std::vector<uchar> m_Output;
};

/**
 * A picture of a single strip as one IDAT chunk with a complete zlib stream. libdeflate compresses a
 * whole buffer in one call and cannot end a run without ending the stream, so it serves only here:
 * on tile-sized maps it is about twice as fast as zlib at the same level when they are detailed,
 * and a third smaller when they are flat. Nothing when memory runs out.
 */
std::optional<std::vector<uchar>> compressWhole(const StripLayout& a_Layout)
{
    const Picture& image = a_Layout.m_Image;
    // One byte more for the last row's overhanging store.
    std::vector<uchar> filtered(a_Layout.m_RowBytes * static_cast<std::size_t>(image.height()) + 1);
    for (int y = 0; y < image.height(); ++y)
    {
        filterRow(image, y, filtered.data() + a_Layout.m_RowBytes * static_cast<std::size_t>(y));
    }
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(a_Layout.m_Level), &libdeflate_free_compressor);
    if (!compressor)
    {
        return std::nullopt;
    }
    const std::size_t filteredSize = filtered.size() - 1;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredSize);
    std::vector<uchar> chunk(ChunkHeaderBytes + bound + ChunkCrcBytes);
    const std::size_t length = libdeflate_zlib_compress(compressor.get(), filtered.data(), filteredSize,
                                                        chunk.data() + ChunkHeaderBytes, bound);
    if (length == 0 || length > MaxChunkData)
    {
        return std::nullopt;
    }
    chunk.resize(ChunkHeaderBytes + length + ChunkCrcBytes);
    frameChunk(chunk, "IDAT");
    return chunk;
}

/**
 * Hands strip numbers to the workers, never more than a window ahead of the strip the writer waits
 * for, and passes the compressed strips to the writer in order.
 */
class StripQueue
{
public:
    StripQueue(std::size_t a_StripCount, std::size_t a_Window) : m_StripCount(a_StripCount), m_Slots(a_Window)
    {
    }

    /** The next strip to compress; nothing when all are taken or the work was stopped. */
    std::optional<std::size_t> claim()
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        m_Changed.wait(guard,
                       [&] {
                           return m_Stopped || m_NextClaim >= m_StripCount ||
                                  m_NextClaim < m_NextTake + m_Slots.size();
                       });
        if (m_Stopped || m_NextClaim >= m_StripCount)
        {
            return std::nullopt;
        }
        return m_NextClaim++;
    }

    /** Stores a claimed strip for the writer; a missing one (a failure) stops the work. */
    void deliver(std::size_t a_Strip, std::optional<CompressedStrip> a_Compressed)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!a_Compressed)
        {
            m_Stopped = true;
        }
        else
        {
            m_Slots[a_Strip % m_Slots.size()] = std::move(a_Compressed);
        }
        m_Changed.notify_all();
    }

    /** Waits for the writer's next strip; nothing when the work was stopped. */
    std::optional<CompressedStrip> take()
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        std::optional<CompressedStrip>& slot = m_Slots[m_NextTake % m_Slots.size()];
        m_Changed.wait(guard, [&] { return m_Stopped || slot.has_value(); });
        if (m_Stopped)
        {
            return std::nullopt;
        }
        std::optional<CompressedStrip> strip = std::move(slot);
        slot.reset();
        ++m_NextTake;
        m_Changed.notify_all();
        return strip;
    }

    /** Makes every waiting and later call return nothing. */
    void stop()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stopped = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    const std::size_t m_StripCount;
    std::vector<std::optional<CompressedStrip>> m_Slots;
    std::size_t m_NextClaim = 0;
    std::size_t m_NextTake = 0;
    bool m_Stopped = false;
};

/** Worker threads that compress strips from a queue; stops the queue and joins them when destroyed. */
class StripWorkers
{
public:
    StripWorkers(const StripLayout& a_Layout, StripQueue& a_Queue, std::size_t a_Count) : m_Queue(a_Queue)
    {
        // Out of threads, the ones that started share the strips.
        m_Threads.startEach(a_Count, [&a_Layout, &a_Queue](std::size_t) { work(a_Layout, a_Queue); });
    }

    StripWorkers(const StripWorkers&) = delete;
    StripWorkers& operator=(const StripWorkers&) = delete;

    ~StripWorkers()
    {
        m_Queue.stop();
        m_Threads.join();
    }

    bool empty() const { return m_Threads.empty(); }

private:
    static void work(const StripLayout& a_Layout, StripQueue& a_Queue)
    {
        StripCompressor compressor(a_Layout);
        while (const std::optional<std::size_t> strip = a_Queue.claim())
        {
            a_Queue.deliver(*strip, compressor.compress(*strip));
        }
    }

    StripQueue& m_Queue;
    TaskGroup m_Threads;
};

bool writeBytes(std::ostream& a_Out, const std::vector<uchar>& a_Bytes)
{
    a_Out.write(reinterpret_cast<const char*>(a_Bytes.data()), static_cast<std::streamsize>(a_Bytes.size()));
    return static_cast<bool>(a_Out);
}

/** Appends what is written to a string. */
class StringBuffer : public std::streambuf
{
public:
    explicit StringBuffer(std::string& a_Bytes) : m_Bytes(a_Bytes) {}

protected:
    int_type overflow(int_type a_Char) override
    {
        if (!traits_type::eq_int_type(a_Char, traits_type::eof()))
        {
            m_Bytes.push_back(traits_type::to_char_type(a_Char));
        }
        return traits_type::not_eof(a_Char);
    }

    std::streamsize xsputn(const char* a_Text, std::streamsize a_Count) override
    {
        m_Bytes.append(a_Text, static_cast<std::size_t>(a_Count));
        return a_Count;
    }

private:
    std::string& m_Bytes;
};

/** Writes the strips' chunks in order and combines their checksums into the stream's. */
class StreamWriter
{
public:
    explicit StreamWriter(std::ostream& a_Device) : m_Device(a_Device) {}

    bool add(const CompressedStrip& a_Strip)
    {
        m_Adler = m_First
                      ? a_Strip.m_Adler
                      : adler32_combine(m_Adler, a_Strip.m_Adler, static_cast<z_off_t>(a_Strip.m_RawBytes));
        m_First = false;
        return writeBytes(m_Device, a_Strip.m_Chunk);
    }

    /** The stream's Adler-32 trailer, in a chunk of its own. */
    bool finish()
    {
        std::array<uchar, 4> trailer{};
        putBigEndian32(trailer.data(), static_cast<std::uint32_t>(m_Adler));
        return writeBytes(m_Device, makeChunk("IDAT", trailer.data(), trailer.size()));
    }

private:
    std::ostream& m_Device;
    uLong m_Adler = 0;
    bool m_First = true;
};

std::vector<uchar> headerChunk(const Picture& a_Image)
{
    std::array<uchar, 13> header{};
    putBigEndian32(header.data(), static_cast<std::uint32_t>(a_Image.width()));
    putBigEndian32(header.data() + 4, static_cast<std::uint32_t>(a_Image.height()));
    header[8] = 8;  // bits per sample
    header[9] = 2;  // colour type: RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering, one filter byte per row
    header[12] = 0; // no interlace
    return makeChunk("IHDR", header.data(), header.size());
}

/** The strips' chunks and the stream's trailer; nothing when memory runs out, false when the device fails. */
std::optional<bool> writeStrips(const StripLayout& a_Layout, int a_Threads, std::ostream& a_Device)
{
    StreamWriter stream(a_Device);
    const std::size_t workerCount =
        std::min<std::size_t>(static_cast<std::size_t>(a_Threads), a_Layout.m_StripCount);
    std::optional<StripQueue> queue;
    std::optional<StripWorkers> workers;
    if (workerCount > 1)
    {
        queue.emplace(a_Layout.m_StripCount, StripsPerWorker * workerCount);
        workers.emplace(a_Layout, *queue, workerCount);
    }
    // Without workers the calling thread compresses and writes each strip in turn.
    std::optional<StripCompressor> compressor;
    if (!workers || workers->empty())
    {
        compressor.emplace(a_Layout);
    }
    for (std::size_t strip = 0; strip < a_Layout.m_StripCount; ++strip)
    {
        const std::optional<CompressedStrip> compressed =
            compressor ? compressor->compress(strip) : queue->take();
        if (!compressed)
        {
            return std::nullopt;
        }
        if (!stream.add(*compressed))
        {
            return false;
        }
    }
    return stream.finish();
}

/** The zlib level of palette pictures: the level their files have always been written with. */
constexpr int PaletteLevel = 4;

/** The resolution of palette pictures, 100 dots per inch, as their files have always stated it. */
constexpr std::uint32_t PaletteDotsPerMetre = 3937;

/** The most compressed bytes per IDAT chunk of a palette picture, as those files have always had them. */
constexpr std::size_t PaletteIdatBytes = 8192;

/**
 * The RGB32 picture as palette rows: each row its filter byte (None; the indices of neighbouring
 * rows say little about each other) and one index per pixel. The palette holds the colours in the
 * order they first appear. Nothing when the picture holds more than 256 colours. Neighbouring
 * pixels mostly share a biome, so the last colour is looked at before the palette.
 */
std::optional<std::vector<uchar>> paletteRows(const Picture& a_Picture, std::vector<std::uint32_t>& a_Palette)
{
    const auto width = static_cast<std::size_t>(a_Picture.width());
    std::vector<uchar> rows((width + 1) * static_cast<std::size_t>(a_Picture.height()));
    std::uint32_t lastColour = 0;
    int lastIndex = -1;
    uchar* out = rows.data();
    for (int y = 0; y < a_Picture.height(); ++y)
    {
        const std::uint32_t* source = a_Picture.row(y);
        *out++ = 0;
        for (std::size_t x = 0; x < width; ++x)
        {
            // RGB32 ignores the alpha byte.
            const std::uint32_t colour = source[x] & 0xFFFFFFu;
            if ((lastIndex < 0) || (colour != lastColour))
            {
                lastIndex = static_cast<int>(std::find(a_Palette.begin(), a_Palette.end(), colour) -
                                             a_Palette.begin());
                if (lastIndex == static_cast<int>(a_Palette.size()))
                {
                    if (a_Palette.size() == 256)
                    {
                        return std::nullopt;
                    }
                    a_Palette.push_back(colour);
                }
                lastColour = colour;
            }
            *out++ = static_cast<uchar>(lastIndex);
        }
    }
    return rows;
}

/** The whole zlib stream of a_Data at a_Level, with zlib's header and trailer; nothing when memory runs out.
 */
std::optional<std::vector<uchar>> zlibCompress(const std::vector<uchar>& a_Data, int a_Level)
{
    z_stream stream{};
    if (deflateInit2(&stream, a_Level, Z_DEFLATED, 15, MemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        return std::nullopt;
    }
    std::vector<uchar> compressed(deflateBound(&stream, static_cast<uLong>(a_Data.size())));
    stream.next_in = const_cast<uchar*>(a_Data.data());
    stream.avail_in = static_cast<uInt>(a_Data.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        return std::nullopt;
    }
    return compressed;
}

} // namespace

PngEncoder::PngEncoder(int a_Threads) : m_Threads(std::max(a_Threads, 1)) {}

bool PngEncoder::write(const Picture& a_Image, std::ostream& a_Device, std::string& a_Error) const
{
    if (a_Image.isNull())
    {
        a_Error = "there is no picture to encode";
        return false;
    }
    const Picture& image = a_Image;
    const std::size_t rowBytes = 1 + BytesPerPixel * static_cast<std::size_t>(image.width());
    const std::size_t requestedRows =
        (m_StripRows > 0) ? static_cast<std::size_t>(m_StripRows) : DefaultStripBytes / rowBytes;
    const int stripRows =
        static_cast<int>(std::clamp<std::size_t>(requestedRows, 1, static_cast<std::size_t>(image.height())));
    const std::size_t stripCount =
        (static_cast<std::size_t>(image.height()) + static_cast<std::size_t>(stripRows) - 1) /
        static_cast<std::size_t>(stripRows);
    const StripLayout layout{image, rowBytes, stripRows, stripCount, std::clamp(m_Level, 0, 9)};
    const auto deviceFailure = [&]
    {
        a_Error = WriteError;
        return false;
    };

    try
    {
        const std::vector<uchar> signature(Signature.begin(), Signature.end());
        if (!writeBytes(a_Device, signature) || !writeBytes(a_Device, headerChunk(image)))
        {
            return deviceFailure();
        }
        if (stripCount == 1)
        {
            const std::optional<std::vector<uchar>> chunk = compressWhole(layout);
            if (!chunk)
            {
                a_Error = OutOfMemory;
                return false;
            }
            if (!writeBytes(a_Device, *chunk))
            {
                return deviceFailure();
            }
        }
        else
        {
            const std::optional<bool> written = writeStrips(layout, m_Threads, a_Device);
            if (!written)
            {
                a_Error = OutOfMemory;
                return false;
            }
            if (!*written)
            {
                return deviceFailure();
            }
        }
        if (!writeBytes(a_Device, makeChunk("IEND", nullptr, 0)))
        {
            return deviceFailure();
        }
    }
    catch (const std::bad_alloc&)
    {
        a_Error = OutOfMemory;
        return false;
    }
    return true;
}

std::string PngEncoder::encode(const Picture& a_Image) const
{
    std::string bytes;
    StringBuffer buffer(bytes);
    std::ostream out(&buffer);
    std::string error;
    if (!write(a_Image, out, error))
    {
        return {};
    }
    return bytes;
}

std::string PngEncoder::encodePalette(const Picture& a_Image) const
{
    if (a_Image.isNull() ||
        (static_cast<std::size_t>(a_Image.width() + 1) * static_cast<std::size_t>(a_Image.height()) >
         MaxChunkData))
    {
        return encode(a_Image);
    }
    try
    {
        std::vector<std::uint32_t> palette;
        const std::optional<std::vector<uchar>> rows = paletteRows(a_Image, palette);
        if (!rows)
        {
            return encode(a_Image);
        }
        const std::optional<std::vector<uchar>> compressed = zlibCompress(*rows, PaletteLevel);
        if (!compressed)
        {
            return {};
        }
        std::vector<uchar> file(Signature.begin(), Signature.end());
        const auto append = [&file](const std::vector<uchar>& a_Chunk)
        { file.insert(file.end(), a_Chunk.begin(), a_Chunk.end()); };
        // A palette whose entry i is the grey (i, i, i) needs none: the indices are the grey levels.
        bool greyRamp = true;
        for (std::size_t index = 0; index < palette.size(); ++index)
        {
            greyRamp = greyRamp && (palette[index] == static_cast<std::uint32_t>(index) * 0x010101u);
        }
        std::vector<uchar> header = headerChunk(a_Image);
        header[ChunkHeaderBytes + 9] = greyRamp ? 0 : 3; // colour type: grey or palette
        frameChunk(header, "IHDR");
        append(header);
        if (!greyRamp)
        {
            std::vector<uchar> colours;
            for (const std::uint32_t colour : palette)
            {
                colours.push_back(static_cast<uchar>(colour >> 16));
                colours.push_back(static_cast<uchar>(colour >> 8));
                colours.push_back(static_cast<uchar>(colour));
            }
            append(makeChunk("PLTE", colours.data(), colours.size()));
        }
        // The resolution, which readers may use to size a printed copy.
        std::array<uchar, 9> resolution{};
        putBigEndian32(resolution.data(), PaletteDotsPerMetre);
        putBigEndian32(resolution.data() + 4, PaletteDotsPerMetre);
        resolution[8] = 1; // per metre
        append(makeChunk("pHYs", resolution.data(), resolution.size()));
        for (std::size_t offset = 0; offset < compressed->size(); offset += PaletteIdatBytes)
        {
            append(makeChunk("IDAT", compressed->data() + offset,
                             std::min(PaletteIdatBytes, compressed->size() - offset)));
        }
        append(makeChunk("IEND", nullptr, 0));
        return std::string(reinterpret_cast<const char*>(file.data()), file.size());
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

std::string encodePng(const Picture& a_Image, int a_Threads)
{
    return PngEncoder(a_Threads).encode(a_Image);
}

bool writePng(const Picture& a_Image, std::ostream& a_Out, int a_Threads, std::string& a_Error)
{
    return PngEncoder(a_Threads).write(a_Image, a_Out, a_Error);
}
