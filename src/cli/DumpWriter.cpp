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

/** "chunk X Z", then 16 lines (z = 0..15) of 16 ids (x = 0..15) separated by blanks. */
class TextDumpWriter : public DumpWriter
{
public:
    explicit TextDumpWriter(std::ostream& a_Stream) : m_Stream(a_Stream) {}

    void writeChunk(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) override
    {
        m_Line.clear();
        m_Line << "chunk " << a_ChunkX << ' ' << a_ChunkZ << '\n';
        for (std::size_t index = 0; index < a_Biomes.size(); ++index)
        {
            m_Line << static_cast<int>(a_Biomes[index]) << ((index % 16 == 15) ? '\n' : ' ');
        }
        m_Line.writeTo(m_Stream);
    }

private:
    std::ostream& m_Stream;
    LineBuffer m_Line;
};

/** A header line, then one line "chunk_x,chunk_z,block_x,block_z,biome" per column. */
class CsvDumpWriter : public DumpWriter
{
public:
    explicit CsvDumpWriter(std::ostream& a_Stream) : m_Stream(a_Stream) {}

    void begin() override { m_Stream << "chunk_x,chunk_z,block_x,block_z,biome\n"; }

    void writeChunk(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) override
    {
        m_Line.clear();
        for (int z = 0; z < 16; ++z)
        {
            for (int x = 0; x < 16; ++x)
            {
                m_Line << a_ChunkX << ',' << a_ChunkZ << ',' << BlockCoord(a_ChunkX, x) << ','
                       << BlockCoord(a_ChunkZ, z) << ',' << static_cast<int>(a_Biomes[x + 16 * z]) << '\n';
            }
        }
        m_Line.writeTo(m_Stream);
    }

private:
    std::ostream& m_Stream;
    LineBuffer m_Line;
};

/** {"chunks": [{"chunk_x": X, "chunk_z": Z, "biomes": [256 ids]}, ...]}, one chunk per line. */
class JsonDumpWriter : public DumpWriter
{
public:
    explicit JsonDumpWriter(std::ostream& a_Stream) : m_Stream(a_Stream) {}

    void begin() override { m_Stream << "{\"chunks\": ["; }

    void writeChunk(int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes) override
    {
        m_Line.clear();
        m_Line << (m_IsFirst ? "\n" : ",\n") << "{\"chunk_x\": " << a_ChunkX << ", \"chunk_z\": " << a_ChunkZ
               << ", \"biomes\": [";
        for (std::size_t index = 0; index < a_Biomes.size(); ++index)
        {
            m_Line << ((index == 0) ? "" : ", ") << static_cast<int>(a_Biomes[index]);
        }
        m_Line << "]}";
        m_Line.writeTo(m_Stream);
        m_IsFirst = false;
    }

    void end() override { m_Stream << "\n]}\n"; }

private:
    std::ostream& m_Stream;
    LineBuffer m_Line;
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
    return std::make_unique<TextDumpWriter>(a_Stream);
}
