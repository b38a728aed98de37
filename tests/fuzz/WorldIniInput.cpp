#include "WorldIniInput.h"

#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

/** The reader takes files in blocks of this size; inputs are also read shifted across a boundary. */
constexpr std::size_t ReadBlockSize = 64 * 1024;

void Require(bool a_Condition)
{
    if (!a_Condition)
    {
        std::abort();
    }
}

void WriteBytes(const std::string& a_Path, const std::string& a_Bytes)
{
    std::FILE* file = std::fopen(a_Path.c_str(), "wb");
    Require(file != nullptr); // The scratch files must be writable, or nothing is being tested.
    Require(std::fwrite(a_Bytes.data(), 1, a_Bytes.size(), file) == a_Bytes.size());
    Require(std::fclose(file) == 0);
}

std::string ReadBytes(const std::string& a_Path)
{
    std::ifstream file(a_Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/** Everything a cIniFile holds, in order: what reading promises to keep through a save. */
std::vector<std::string> Content(const cIniFile& a_Ini)
{
    std::vector<std::string> content(a_Ini.GetLeadingComments());
    content.push_back("");
    for (int key = 0; key < a_Ini.GetNumKeys(); ++key)
    {
        content.push_back("[" + a_Ini.GetKeyName(key));
        for (const std::string& comment : a_Ini.GetKeyComments(key))
        {
            content.push_back(";" + comment);
        }
        for (int value = 0; value < a_Ini.GetNumValues(key); ++value)
        {
            content.push_back(a_Ini.GetValueName(key, value) + "=" + a_Ini.GetValue(key, value));
        }
    }
    return content;
}

/** Reads a path into a fresh object whose messages are dropped. */
bool Read(cIniFile& a_Ini, const std::string& a_Path)
{
    a_Ini.SetMessageSink([](const std::string&) {});
    return a_Ini.ReadFile(a_Path);
}

/** The same lines, with the first line (a byte order mark, if any, aside) moved behind empty lines
 * so that the text starts a little before the end of the reader's first block. */
std::string ShiftedAcrossBlockBoundary(const std::string& a_Bytes)
{
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    const bool hasMark = a_Bytes.compare(0, byteOrderMark.size(), byteOrderMark) == 0;
    const std::size_t shift = ReadBlockSize - 1 - (a_Bytes.size() % 1024);
    // A first line that consists of a mark alone reads as an empty line, as the empty lines do.
    return (hasMark ? byteOrderMark : "") + std::string(shift, '\n') +
           a_Bytes.substr(hasMark ? byteOrderMark.size() : 0);
}

} // namespace

void RunWorldIniInput(const std::uint8_t* a_Data, std::size_t a_Size, const std::string& a_ScratchDirectory)
{
    const std::string bytes(reinterpret_cast<const char*>(a_Data), a_Size);
    const std::string worldPath = a_ScratchDirectory + "/world.ini";
    const std::string examplePath = a_ScratchDirectory + "/world.example.ini";
    const std::string savedPath = a_ScratchDirectory + "/saved.ini";
    WriteBytes(worldPath, bytes);

    cIniFile iniFile;
    const bool isRead = Read(iniFile, worldPath);
    Require(isRead == iniFile.GetReadFailure().empty());

    // Read from a later position in the reader's blocks, the same lines give the same content.
    WriteBytes(worldPath, ShiftedAcrossBlockBoundary(bytes));
    cIniFile shifted;
    Require(Read(shifted, worldPath) == isRead);
    Require(Content(shifted) == Content(iniFile));
    Require(unlink(worldPath.c_str()) == 0);

    // Read through the example fallback, the same content; the copy appears only after a read.
    WriteBytes(examplePath, bytes);
    cIniFile fromExample;
    Require(Read(fromExample, worldPath) == isRead);
    Require(Content(fromExample) == Content(iniFile));
    Require((fromExample.GetExamplePathRead() == examplePath) == isRead);
    const bool isCopied = access(worldPath.c_str(), F_OK) == 0;
    Require(isCopied == isRead);
    Require(unlink(examplePath.c_str()) == 0);
    if (!isRead)
    {
        return;
    }

    // Saved and read again, the same content; saved again, the same bytes.
    Require(iniFile.SaveFile(savedPath));
    const std::string saved = ReadBytes(savedPath);
    Require(ReadBytes(worldPath) == saved);
    Require(unlink(worldPath.c_str()) == 0);
    cIniFile reread;
    Require(Read(reread, savedPath));
    Require(Content(reread) == Content(iniFile));
    Require(reread.SaveFile(savedPath));
    Require(ReadBytes(savedPath) == saved);
    Require(unlink(savedPath.c_str()) == 0);

    bool seedIndependent = false;
    const auto generator = BiomeGenFromIni(iniFile, ReadWorldSeed(iniFile), seedIndependent);

    // Near the origin, across the negative axes and at the far edge of the coordinate range.
    BiomeMap biomes;
    const int chunks[][2] = {{0, 0}, {-1, -7}, {INT_MAX, INT_MIN}};
    for (const auto& chunk : chunks)
    {
        generator->GenerateBiomes(chunk[0], chunk[1], biomes);
        for (const BiomeType biome : biomes)
        {
            Require(biome != NoBiome); // Generators must decide every column.
        }
    }
}
