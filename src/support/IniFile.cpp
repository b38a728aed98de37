#include "support/IniFile.h"

#include "support/AtomicFile.h"
#include "support/Logging.h"
#include "support/StringUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

/** The size of the blocks in which a file is read; lines may be longer. */
constexpr size_t READ_BUFFER_SIZE = 64 * 1024;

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

/** An open file descriptor, closed with its owner; -1 stands for none. */
class cFileDescriptor
{
public:
    explicit cFileDescriptor(int a_Descriptor = -1) : m_Descriptor(a_Descriptor) {}
    ~cFileDescriptor() { Reset(); }
    cFileDescriptor(cFileDescriptor&& a_Other) noexcept : m_Descriptor(a_Other.m_Descriptor)
    {
        a_Other.m_Descriptor = -1;
    }
    cFileDescriptor& operator=(cFileDescriptor&& a_Other) noexcept
    {
        if (this != &a_Other)
        {
            Reset();
            m_Descriptor = a_Other.m_Descriptor;
            a_Other.m_Descriptor = -1;
        }
        return *this;
    }

    int Get() const { return m_Descriptor; }
    bool IsOpen() const { return m_Descriptor >= 0; }

private:
    void Reset()
    {
        if (m_Descriptor >= 0)
        {
            close(m_Descriptor);
            m_Descriptor = -1;
        }
    }

    int m_Descriptor;
};

/** What keeps a file of this type from being read, as a phrase without its subject; empty for a
regular file. */
std::string NonRegularFileFailure(mode_t a_Mode)
{
    if (S_ISREG(a_Mode))
    {
        return {};
    }
    return S_ISDIR(a_Mode) ? "is a directory" : "is not a regular file";
}

/** A regular file opened for reading, or why there is none. */
struct cOpenedFile
{
    cFileDescriptor m_File;
    bool m_IsMissing = false; ///< nothing exists at the path (or a link there leads nowhere)
    std::string m_Failure;    ///< why it cannot be read, as a phrase without its subject
};

/** The failure of a call that set errno while opening a_Result's file. */
void SetOpenError(cOpenedFile& a_Result, int a_Error)
{
    // A path through a file leads nowhere, like one through a missing folder.
    a_Result.m_IsMissing = (a_Error == ENOENT) || (a_Error == ENOTDIR);
    a_Result.m_Failure =
        a_Result.m_IsMissing ? "does not exist" : "cannot be opened: " + systemErrorText(a_Error);
}

/** Opens a regular file (symbolic links followed) for reading. Anything else, such as a directory,
a named pipe or a terminal, is never read and counts as a file that cannot be opened, so that the
example file is tried in its place. The path is looked at first, so that a device is not even
opened (opening one may rewind a tape or wait for a modem); as the entry may be swapped after that
look, the open itself never waits and the opened descriptor is checked again. */
cOpenedFile OpenRegularFile(const std::string& a_Path)
{
    cOpenedFile result;
    struct stat status = {};
    if (stat(a_Path.c_str(), &status) != 0)
    {
        SetOpenError(result, errno);
        return result;
    }
    result.m_Failure = NonRegularFileFailure(status.st_mode);
    if (!result.m_Failure.empty())
    {
        return result;
    }
    cFileDescriptor file(open(a_Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen())
    {
        SetOpenError(result, errno);
        return result;
    }
    if (fstat(file.Get(), &status) != 0)
    {
        SetOpenError(result, errno);
        return result;
    }
    result.m_Failure = NonRegularFileFailure(status.st_mode);
    if (result.m_Failure.empty())
    {
        result.m_File = std::move(file);
    }
    return result;
}

/** Reads up to a_Size bytes, retrying after signals; the count, 0 at the end, or -1 with errno set. */
ssize_t ReadSome(int a_FileDescriptor, char* a_Buffer, size_t a_Size)
{
    ssize_t count = 0;
    do
    {
        count = read(a_FileDescriptor, a_Buffer, a_Size);
    } while ((count < 0) && (errno == EINTR));
    return count;
}

/** Appends the pieces and a line end. A line whose last byte is a carriage return gets one more
before its line feed, because reading drops one carriage return from every line end. */
void AppendLine(std::string& a_Text, std::initializer_list<std::string_view> a_Pieces)
{
    const size_t lineStart = a_Text.size();
    for (const std::string_view piece : a_Pieces)
    {
        a_Text.append(piece.data(), piece.size());
    }
    if ((a_Text.size() > lineStart) && (a_Text.back() == '\r'))
    {
        a_Text.push_back('\r');
    }
    a_Text.push_back('\n');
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
            std::string message;
            FormatString(message, "%s: Binary-check failed on char %d\n", "cIniFile::ReadFile",
                         SignedByteValue(a_Line.front()));
            m_Ini.ReportMessage(message);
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
    return ReadFile(a_Path, LogWarningSink());
}

bool cIniFile::ReadFile(const std::string& a_Path, cWarningSink& a_Warnings)
{
    m_ReadFailure.clear();
    m_ExamplePathRead.clear();
    try
    {
        return ReadFileOrExample(a_Path, a_Warnings);
    }
    catch (const std::bad_alloc&)
    {
        // A file larger than memory; what was read of it stays, as after a failed binary check.
        m_ReadFailure = "it is too large to read: out of memory";
        m_ExamplePathRead.clear();
        return false;
    }
}

bool cIniFile::ReadFileOrExample(const std::string& a_Path, cWarningSink& a_Warnings)
{
    const cOpenedFile file = OpenRegularFile(a_Path);
    if (file.m_File.IsOpen())
    {
        if (ReadLines(file.m_File.Get()))
        {
            return true;
        }
        if (m_ReadFailure.rfind(NO_INI_CONTENT, 0) != 0)
        {
            m_ReadFailure = "it " + m_ReadFailure;
        }
        return false;
    }

    const std::string pathFailure = file.m_IsMissing ? "no such file" : "it " + file.m_Failure;
    const std::string examplePath = ExamplePathFor(a_Path);
    const cOpenedFile example = OpenRegularFile(examplePath);
    if (!example.m_File.IsOpen())
    {
        // A missing example is the usual case and not worth a word.
        m_ReadFailure = pathFailure;
        if (!example.m_IsMissing)
        {
            m_ReadFailure += ", and its example file '" + examplePath + "' " + example.m_Failure;
        }
        return false;
    }
    if (!ReadLines(example.m_File.Get()))
    {
        m_ReadFailure = pathFailure + ", and its example file '" + examplePath + "' " + m_ReadFailure;
        return false;
    }
    m_ExamplePathRead = examplePath;
    // Whether the copy could be saved does not matter to the caller: the content is read.
    SaveExampleCopy(a_Path, a_Warnings);
    return true;
}

bool cIniFile::ReadLines(int a_FileDescriptor)
{
    static const std::string tooLarge = "is too large: it is over the limit of " +
                                        std::to_string(MAX_FILE_SIZE >> 20) + " MiB for a configuration file";
    struct stat status = {};
    if ((fstat(a_FileDescriptor, &status) == 0) && (status.st_size > MAX_FILE_SIZE))
    {
        m_ReadFailure = tooLarge;
        return false;
    }
    cLineReader reader(*this);
    std::string line;
    long lineNumber = 0;
    const auto addLine = [&]()
    {
        ++lineNumber;
        if (reader.AddLine(line, lineNumber == 1))
        {
            line.clear();
            return true;
        }
        FormatString(m_ReadFailure, "%s: line %ld starts with the unprintable byte 0x%02X", NO_INI_CONTENT,
                     lineNumber, static_cast<unsigned>(static_cast<unsigned char>(line.front())));
        return false;
    };

    std::vector<char> buffer(READ_BUFFER_SIZE);
    long long bytesRead = 0;
    for (;;)
    {
        const ssize_t count = ReadSome(a_FileDescriptor, buffer.data(), buffer.size());
        if (count < 0)
        {
            m_ReadFailure = "cannot be read: " + systemErrorText(errno);
            return false;
        }
        if (count == 0)
        {
            break;
        }
        // A file that grows while it is read, or whose size the system does not tell, is bounded too.
        bytesRead += count;
        if (bytesRead > MAX_FILE_SIZE)
        {
            m_ReadFailure = tooLarge;
            return false;
        }
        const char* begin = buffer.data();
        const char* const end = begin + count;
        while (begin != end)
        {
            const auto* lineFeed =
                static_cast<const char*>(std::memchr(begin, '\n', static_cast<size_t>(end - begin)));
            line.append(begin, (lineFeed != nullptr) ? lineFeed : end);
            if (lineFeed == nullptr)
            {
                break;
            }
            begin = lineFeed + 1;
            if (!addLine())
            {
                return false;
            }
        }
    }
    // A last line without a line feed counts too.
    if (!line.empty() && !addLine())
    {
        return false;
    }

    if (KeyNames.empty() && LeadingComments.empty())
    {
        m_ReadFailure = std::string(NO_INI_CONTENT) + ": it has no [section], name=value or comment line";
        return false;
    }
    return true;
}

void cIniFile::ReportMessage(const std::string& a_Line) const
{
    if (m_MessageSink)
    {
        m_MessageSink(a_Line);
    }
    else
    {
        std::fputs(a_Line.c_str(), stdout);
    }
}

bool cIniFile::SaveFile(const std::string& a_Path) const
{
    const std::string text = FormatContent();
    std::FILE* const file = std::fopen(a_Path.c_str(), "w");
    if (file == nullptr)
    {
        return false;
    }
    const bool isWritten = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return (std::fclose(file) == 0) && isWritten;
}

std::string cIniFile::FormatContent() const
{
    std::string text;
    for (const auto& comment : LeadingComments)
    {
        AppendLine(text, {";", comment});
    }
    if (!LeadingComments.empty())
    {
        AppendLine(text, {});
    }
    for (size_t keyIndex = 0; keyIndex < KeyNames.size(); ++keyIndex)
    {
        const KeyEntry& entry = KeyEntries[keyIndex];
        AppendLine(text, {"[", KeyNames[keyIndex], "]"});
        for (const auto& comment : entry.KeyComments)
        {
            AppendLine(text, {";", comment});
        }
        for (size_t valueIndex = 0; valueIndex < entry.ValueNames.size(); ++valueIndex)
        {
            AppendLine(text, {entry.ValueNames[valueIndex], "=", entry.ValueTexts[valueIndex]});
        }
        AppendLine(text, {});
    }
    return text;
}

void cIniFile::SaveExampleCopy(const std::string& a_Path, cWarningSink& a_Warnings) const
{
    // Whatever stands at a_Path, even an entry that could not be read, stays as it is.
    struct stat status = {};
    if ((lstat(a_Path.c_str(), &status) == 0) || (errno != ENOENT))
    {
        return;
    }
    // The copy appears complete or not at all: it is written under a temporary name, checked, and
    // only then given its name, so that a full disk or a file size limit leaves no truncated copy
    // that a later read would take for the user's settings.
    std::string content;
    try
    {
        content = FormatContent();
    }
    catch (const std::bad_alloc&)
    {
        a_Warnings.WarnFormatted("Cannot save a copy of the example file as \"%s\": out of memory",
                                 a_Path.c_str());
        return;
    }
    AtomicFile file(a_Path);
    if (!file.create())
    {
        a_Warnings.WarnFormatted("Cannot save a copy of the example file as \"%s\": %s", a_Path.c_str(),
                                 systemErrorText(errno).c_str());
        return;
    }
    const bool isSaved =
        file.write(content.data(), content.size()) && file.commit(AtomicFile::Placement::KeepExisting);
    const int error = errno;
    // An entry that appeared at a_Path meanwhile is kept; that is no failure of the copy.
    if (!isSaved && (error != EEXIST))
    {
        a_Warnings.WarnFormatted("Cannot save a copy of the example file as \"%s\": %s", a_Path.c_str(),
                                 systemErrorText(error).c_str());
    }
}

std::string cIniFile::GetOrSetString(const std::string& a_KeyName, const std::string& a_ValueName,
                                     const std::string& a_Default)
{
    const int keyIndex = IndexOfKey(a_KeyName);
    const int valueIndex = IndexOfValue(keyIndex, a_ValueName);
    if (valueIndex < 0)
    {
        StoreValue(a_KeyName, a_ValueName, a_Default);
    }
    const std::string& text = (valueIndex >= 0) ? GetValue(keyIndex, valueIndex) : a_Default;
    if (m_LookupObserver)
    {
        m_LookupObserver(a_KeyName, a_ValueName, text);
    }
    return text;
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
