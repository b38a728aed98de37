/*
 * Turns the biome ids of chunks into plain text, CSV or JSON on a stream. The factory picks a
 * writer, which must then get begin once, writeChunk for each chunk and end once, because the CSV
 * header and the JSON brackets come from begin and end. A shared base fixes writeChunk: it clears
 * one buffer, lets the format append the chunk and sends it out in a single write. begin and end
 * bypass the buffer and go straight to the stream.
 */
#include "cli/DumpWriter.h"

#include "generating/ChunkCoords.h"

#include <charconv>

namespace
{

/** Formats numbers into a reused line buffer, in the C locale whatever the process locale. */
class LineBuffer
{
public:
    void clear() { m_Text.clear(); }

    LineBuffer& operator<<(int a_Number)
    {
        // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room
        // and its error code needs no check. It writes no terminating null; result.ptr marks the
        // end of the digits.
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof(digits), a_Number);
        m_Text.append(digits, result.ptr);
        return *this;
    }

    LineBuffer& operator<<(const char* a_Text)
    {
        m_Text.append(a_Text);
        return *this;
    }

    LineBuffer& operator<<(char a_Char)
    {
        m_Text.push_back(a_Char);
        return *this;
    }

    void writeTo(std::ostream& a_Stream) const
    {
        a_Stream.write(m_Text.data(), static_cast<std::streamsize>(m_Text.size()));
    }

private:
    std::string m_Text;
};

/** A writer that formats each chunk into one reused buffer and writes it to the stream at once. */
class BufferedDumpWriter : public DumpWriter
{
public:
    explicit BufferedDumpWriter(std::ostream& a_Stream) : m_Stream(a_Stream) {}

    void writeChunk(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) final
    {
        // Without this each chunk would be written again with every later one, as writeTo leaves
        // the buffer's text in place.
        m_Line.clear();
        format(m_Line, a_ChunkX, a_ChunkZ, a_Biomes);
        m_Line.writeTo(m_Stream);
    }

protected:
    /** Appends one chunk's text to a_Line. */
    virtual void format(LineBuffer& a_Line, int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) = 0;

    // Protected because begin and end of the formats write to it directly. Their output stays in
    // order, since writeChunk leaves no text waiting in the buffer.
    std::ostream& m_Stream;

private:
    LineBuffer m_Line;
};

/** "chunk X Z", then 16 lines (z = 0..15) of 16 ids (x = 0..15) separated by blanks. */
class TextDumpWriter : public BufferedDumpWriter
{
public:
    using BufferedDumpWriter::BufferedDumpWriter;

private:
    void format(LineBuffer& a_Line, int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) override
    {
        a_Line << "chunk " << a_ChunkX << ' ' << a_ChunkZ << '\n';
        for (std::size_t index = 0; index < a_Biomes.size(); ++index)
        {
            // The cast selects the number overload of the buffer. Indexes 15, 31 and so on up to
            // 255 end a line, so no blank trails a row.
            a_Line << static_cast<int>(a_Biomes[index]) << ((index % 16 == 15) ? '\n' : ' ');
        }
    }
};

/** A header line, then one line "chunk_x,chunk_z,block_x,block_z,biome" per column. */
class CsvDumpWriter : public BufferedDumpWriter
{
public:
    using BufferedDumpWriter::BufferedDumpWriter;

    void begin() override { m_Stream << "chunk_x,chunk_z,block_x,block_z,biome\n"; }

private:
    void format(LineBuffer& a_Line, int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) override
    {
        for (int z = 0; z < 16; ++z)
        {
            for (int x = 0; x < 16; ++x)
            {
                // Column x = 3, z = 2 is read from index 3 + 16 * 2 = 35, so rows come out in map
                // order.
                a_Line << a_ChunkX << ',' << a_ChunkZ << ',' << BlockCoord(a_ChunkX, x) << ','
                       << BlockCoord(a_ChunkZ, z) << ',' << static_cast<int>(a_Biomes[x + 16 * z]) << '\n';
            }
        }
    }
};

/** {"chunks": [{"chunk_x": X, "chunk_z": Z, "biomes": [256 ids]}, ...]}, one chunk per line. */
class JsonDumpWriter : public BufferedDumpWriter
{
public:
    using BufferedDumpWriter::BufferedDumpWriter;

    void begin() override { m_Stream << "{\"chunks\": ["; }
    void end() override { m_Stream << "\n]}\n"; }

private:
    void format(LineBuffer& a_Line, int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) override
    {
        // The separator goes before a chunk, not after it, because format cannot know which chunk
        // is the last. With no chunks at all, begin and end still form a valid document with an
        // empty array.
        a_Line << (m_IsFirst ? "\n" : ",\n") << "{\"chunk_x\": " << a_ChunkX << ", \"chunk_z\": " << a_ChunkZ
               << ", \"biomes\": [";
        for (std::size_t index = 0; index < a_Biomes.size(); ++index)
        {
            a_Line << ((index == 0) ? "" : ", ") << static_cast<int>(a_Biomes[index]);
        }
        a_Line << "]}";
        m_IsFirst = false;
    }

    // Stays false after the first chunk, and begin does not reset it, so a writer serves for one
    // document only.
    bool m_IsFirst = true;
};

} // namespace

std::unique_ptr<DumpWriter> createDumpWriter(DumpFormat a_Format, std::ostream& a_Stream)
{
    switch (a_Format)
    {
    case DumpFormat::Csv:
        return std::make_unique<CsvDumpWriter>(a_Stream);
    case DumpFormat::Json:
        return std::make_unique<JsonDumpWriter>(a_Stream);
    case DumpFormat::Text:
        break;
    }
    // Text leaves the switch to arrive here, as would a value that matches no case, so the result
    // is never null.
    return std::make_unique<TextDumpWriter>(a_Stream);
}
