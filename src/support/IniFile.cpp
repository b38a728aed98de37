#include "support/IniFile.h"

#include "support/StringUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace
{

/** Lines whose first byte lies outside this range make the file count as binary. */
constexpr unsigned char FIRST_PRINTABLE = 32;
constexpr unsigned char LAST_PRINTABLE = 126;

/** Removes a UTF-8 byte order mark from the start of the line. */
void StripUtf8Bom(std::string& a_Line)
{
    if (a_Line.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        a_Line.erase(0, 3);
    }
}

/** The byte as a signed 8-bit number, the way the binary-check message reports it. */
int SignedByteValue(char a_Byte)
{
    const int byte = static_cast<unsigned char>(a_Byte);
    return (byte > 127) ? (byte - 256) : byte;
}

/** The companion example file: the path without its last four characters plus ".example.ini". */
std::string ExamplePathFor(const std::string& a_Path)
{
    const size_t stemLength = (a_Path.size() >= 4) ? (a_Path.size() - 4) : a_Path.size();
    return a_Path.substr(0, stemLength) + ".example.ini";
}

/** Opens the file for reading. Only regular files (symbolic links followed) are read: anything
else, such as a directory or a named pipe that would block, counts as a file that cannot be
opened, so that the example file is tried in its place. */
bool OpenForReading(std::ifstream& a_File, const std::string& a_Path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(a_Path, error))
    {
        return false;
    }
    a_File.open(a_Path);
    return a_File.is_open();
}

struct FileCloser
{
    void operator()(std::FILE* a_File) const { std::fclose(a_File); }
};

/** Writes the pieces and a line feed; write errors are not detected, as callers promise no more. */
void WriteLine(std::FILE* a_File, std::initializer_list<std::string_view> a_Pieces)
{
    for (const std::string_view piece : a_Pieces)
    {
        std::fwrite(piece.data(), 1, piece.size(), a_File);
    }
    std::fputc('\n', a_File);
}

} // namespace

class cIniFile::cLineReader
{
public:
    /** Prepares to add lines after the object's present content. */
    explicit cLineReader(cIniFile& a_Ini) : m_Ini(a_Ini)
    {
        for (int keyIndex = 0; keyIndex < m_Ini.GetNumKeys(); ++keyIndex)
        {
            m_FirstKeyIndices.emplace(m_Ini.NameForMatching(m_Ini.KeyNames[keyIndex]), keyIndex);
        }
        // Before any key line the current key name is the empty one.
        const auto unnamedKey = m_FirstKeyIndices.find(std::string());
        m_CurrentKeyIndex = (unnamedKey != m_FirstKeyIndices.end()) ? unnamedKey->second : -1;
    }

    /** Adds one line (without its line feed); false when the line fails the binary check. */
    bool AddLine(std::string& a_Line, bool a_IsFirstLine)
    {
        if (a_IsFirstLine)
        {
            StripUtf8Bom(a_Line);
        }
        if (!a_Line.empty() && (a_Line.back() == '\r'))
        {
            a_Line.pop_back();
        }
        if (a_Line.empty())
        {
            return true;
        }
        const auto firstByte = static_cast<unsigned char>(a_Line.front());
        if ((firstByte < FIRST_PRINTABLE) || (firstByte > LAST_PRINTABLE))
        {
            std::printf("%s: Binary-check failed on char %d\n", "cIniFile::ReadFile",
                        SignedByteValue(a_Line.front()));
            return false;
        }

        // Whichever marker comes first decides what the line is; lines without one are ignored.
        const size_t markerPosition = a_Line.find_first_of(";#[=");
        if (markerPosition == std::string::npos)
        {
            return true;
        }
        switch (a_Line[markerPosition])
        {
        case ';':
        case '#':
            AddComment(a_Line.substr(markerPosition + 1));
            break;
        case '=':
            AddValue(a_Line.substr(0, markerPosition), a_Line.substr(markerPosition + 1));
            break;
        case '[':
            AddKeyLine(a_Line, markerPosition);
            break;
        }
        return true;
    }

private:
    void AddComment(std::string a_Text)
    {
        if (m_Ini.KeyNames.empty())
        {
            m_Ini.LeadingComments.push_back(std::move(a_Text));
        }
        else if (m_CurrentKeyIndex >= 0)
        {
            m_Ini.AppendKeyComment(m_CurrentKeyIndex, a_Text);
        }
        // Otherwise the current (unnamed) key does not exist, and the comment is dropped.
    }

    void AddValue(std::string a_Name, std::string a_Text)
    {
        if (m_CurrentKeyIndex < 0)
        {
            m_CurrentKeyIndex = m_Ini.AppendKey(std::string());
            m_FirstKeyIndices.emplace(std::string(), m_CurrentKeyIndex);
        }
        KeyEntry& entry = m_Ini.KeyEntries[static_cast<size_t>(m_CurrentKeyIndex)];
        entry.ValueNames.push_back(std::move(a_Name));
        entry.ValueTexts.push_back(std::move(a_Text));
    }

    /** The name lies between the "[" and the last "]"; without such a "]" the line is ignored. */
    void AddKeyLine(const std::string& a_Line, size_t a_OpenPosition)
    {
        const size_t closePosition = a_Line.rfind(']');
        if ((closePosition == std::string::npos) || (closePosition < a_OpenPosition))
        {
            return;
        }
        const std::string keyName = a_Line.substr(a_OpenPosition + 1, closePosition - a_OpenPosition - 1);
        const int newKeyIndex = m_Ini.AppendKey(keyName);
        // Later lines belong to the first key of this name, which is the new one only if the name is new.
        m_CurrentKeyIndex =
            m_FirstKeyIndices.emplace(m_Ini.NameForMatching(keyName), newKeyIndex).first->second;
    }

    cIniFile& m_Ini;

    /** The first key index per matching name, so that a file with many keys reads in linear time. */
    std::unordered_map<std::string, int> m_FirstKeyIndices;

    /** The first key that matches the current key name, or -1 while that key does not exist. */
    int m_CurrentKeyIndex = -1;
};

bool cIniFile::ReadFile(const std::string& a_Path)
{
    std::ifstream file;
    bool isReadingExample = false;
    if (!OpenForReading(file, a_Path))
    {
        if (!OpenForReading(file, ExamplePathFor(a_Path)))
        {
            return false;
        }
        isReadingExample = true;
    }

    cLineReader reader(*this);
    std::string line;
    for (bool isFirstLine = true; std::getline(file, line); isFirstLine = false)
    {
        if (!reader.AddLine(line, isFirstLine))
        {
            return false;
        }
    }
    file.close();

    if (KeyNames.empty() && LeadingComments.empty())
    {
        return false;
    }
    if (isReadingExample)
    {
        // Create the copy exclusively: whatever stands at a_Path, even a file we could not read,
        // must not be replaced. Whether the copy could be written does not matter to the caller.
        WriteToFile(a_Path, "wx");
    }
    return true;
}

bool cIniFile::SaveFile(const std::string& a_Path) const
{
    return WriteToFile(a_Path, "w");
}

bool cIniFile::WriteToFile(const std::string& a_Path, const char* a_OpenMode) const
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(a_Path.c_str(), a_OpenMode));
    if (file == nullptr)
    {
        return false;
    }
    for (const auto& comment : LeadingComments)
    {
        WriteLine(file.get(), {";", comment});
    }
    if (!LeadingComments.empty())
    {
        WriteLine(file.get(), {});
    }
    for (size_t keyIndex = 0; keyIndex < KeyNames.size(); ++keyIndex)
    {
        const KeyEntry& entry = KeyEntries[keyIndex];
        WriteLine(file.get(), {"[", KeyNames[keyIndex], "]"});
        for (const auto& comment : entry.KeyComments)
        {
            WriteLine(file.get(), {";", comment});
        }
        for (size_t valueIndex = 0; valueIndex < entry.ValueNames.size(); ++valueIndex)
        {
            WriteLine(file.get(), {entry.ValueNames[valueIndex], "=", entry.ValueTexts[valueIndex]});
        }
        WriteLine(file.get(), {});
    }
    return true;
}

std::string cIniFile::GetOrSetString(const std::string& a_KeyName, const std::string& a_ValueName,
                                     const std::string& a_Default)
{
    const int keyIndex = IndexOfKey(a_KeyName);
    const int valueIndex = IndexOfValue(keyIndex, a_ValueName);
    if (valueIndex >= 0)
    {
        return GetValue(keyIndex, valueIndex);
    }
    StoreValue(a_KeyName, a_ValueName, a_Default);
    return a_Default;
}

int cIniFile::GetOrSetInt(const std::string& a_KeyName, const std::string& a_ValueName, int a_Default)
{
    std::string defaultText;
    FormatString(defaultText, "%d", a_Default);
    return StringToInt(GetOrSetString(a_KeyName, a_ValueName, defaultText));
}

double cIniFile::GetOrSetFloat(const std::string& a_KeyName, const std::string& a_ValueName, double a_Default)
{
    return StringToDouble(GetOrSetString(a_KeyName, a_ValueName, FormatFixed6(a_Default)));
}

std::string cIniFile::NameForMatching(const std::string& a_Name) const
{
    std::string name = a_Name;
    if (IsCaseInsensitive)
    {
        for (char& byte : name)
        {
            if ((byte >= 'A') && (byte <= 'Z'))
            {
                byte = static_cast<char>(byte - 'A' + 'a');
            }
        }
    }
    return name;
}

int cIniFile::IndexOfKey(const std::string& a_KeyName) const
{
    const std::string wanted = NameForMatching(a_KeyName);
    for (int keyIndex = 0; keyIndex < GetNumKeys(); ++keyIndex)
    {
        if (NameForMatching(GetKeyName(keyIndex)) == wanted)
        {
            return keyIndex;
        }
    }
    return -1;
}

int cIniFile::IndexOfValue(int a_KeyIndex, const std::string& a_ValueName) const
{
    if ((a_KeyIndex < 0) || (a_KeyIndex >= GetNumKeys()))
    {
        return -1;
    }
    const std::string wanted = NameForMatching(a_ValueName);
    for (int valueIndex = 0; valueIndex < GetNumValues(a_KeyIndex); ++valueIndex)
    {
        if (NameForMatching(GetValueName(a_KeyIndex, valueIndex)) == wanted)
        {
            return valueIndex;
        }
    }
    return -1;
}

int cIniFile::AppendKey(const std::string& a_KeyName)
{
    KeyNames.push_back(a_KeyName);
    KeyEntries.emplace_back();
    return GetNumKeys() - 1;
}

int cIniFile::FindOrAppendKey(const std::string& a_KeyName)
{
    const int keyIndex = IndexOfKey(a_KeyName);
    return (keyIndex >= 0) ? keyIndex : AppendKey(a_KeyName);
}

bool cIniFile::StoreValue(const std::string& a_KeyName, const std::string& a_ValueName,
                          const std::string& a_Value)
{
    const int keyIndex = FindOrAppendKey(a_KeyName);
    KeyEntry& entry = KeyEntries[static_cast<size_t>(keyIndex)];
    const int valueIndex = IndexOfValue(keyIndex, a_ValueName);
    if (valueIndex >= 0)
    {
        entry.ValueTexts[static_cast<size_t>(valueIndex)] = a_Value;
    }
    else
    {
        entry.ValueNames.push_back(a_ValueName);
        entry.ValueTexts.push_back(a_Value);
    }
    return true;
}

bool cIniFile::AppendKeyComment(int a_KeyIndex, const std::string& a_Comment)
{
    if ((a_KeyIndex < 0) || (a_KeyIndex >= GetNumKeys()))
    {
        return false;
    }
    KeyEntries[static_cast<size_t>(a_KeyIndex)].KeyComments.push_back(a_Comment);
    return true;
}

int cIniFile::GetNumValues(int a_KeyIndex) const
{
    return static_cast<int>(KeyEntries[static_cast<size_t>(a_KeyIndex)].ValueNames.size());
}

const std::string& cIniFile::GetValueName(int a_KeyIndex, int a_ValueIndex) const
{
    return KeyEntries[static_cast<size_t>(a_KeyIndex)].ValueNames[static_cast<size_t>(a_ValueIndex)];
}

const std::string& cIniFile::GetValue(int a_KeyIndex, int a_ValueIndex) const
{
    return KeyEntries[static_cast<size_t>(a_KeyIndex)].ValueTexts[static_cast<size_t>(a_ValueIndex)];
}

const std::vector<std::string>& cIniFile::GetKeyComments(int a_KeyIndex) const
{
    return KeyEntries[static_cast<size_t>(a_KeyIndex)].KeyComments;
}
