#pragma once

// An INI-style configuration held in memory: keys (sections) with ordered name/value pairs and
// comments. Look-ups never fail: a missing value is stored with its default and the default is
// returned, so after configuring, every setting a reader asked for is present.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class cWarningSink;

class cIniFile
{
public:
    /** Adds the file's contents (or, if it cannot be opened, its example file's) to this object.
    True when something was read. A copy of an example file that was read is saved under a_Path,
    but only if nothing exists at a_Path; it appears complete or not at all. Why the copy could
    not be saved goes to a_Warnings. */
    bool ReadFile(const std::string& a_Path, cWarningSink& a_Warnings);

    /** The same, with the warning logged through LogWarning. */
    bool ReadFile(const std::string& a_Path);

    /** Why the last ReadFile returned false, as a short phrase to follow the file's name: "no such file",
    "it is a directory", "it is not a regular file", "it cannot be opened: Permission denied", "it is too
    large: ..." (over MAX_FILE_SIZE), or one that starts with NO_INI_CONTENT. Empty before any read and after
    a successful one. */
    const std::string& GetReadFailure() const { return m_ReadFailure; }

    /** The largest file ReadFile reads, in bytes: far above any real configuration, low enough that a
    stray huge file is refused before it is read into memory. */
    static constexpr long long MAX_FILE_SIZE = 64LL << 20;

    /** The start of every read failure that is about the content of a file that could be read. */
    static constexpr const char* NO_INI_CONTENT = "holds no INI content";

    /** The example file that the last ReadFile read because a_Path could not be opened, or empty. */
    const std::string& GetExamplePathRead() const { return m_ExamplePathRead; }

    /** Receives a message line of ReadFile (ending in a line feed), such as the binary-check one. */
    using cMessageSink = std::function<void(const std::string& a_Line)>;

    /** Where ReadFile's messages go; an empty sink, the default, prints them to standard output. */
    void SetMessageSink(cMessageSink a_Sink) { m_MessageSink = std::move(a_Sink); }

    /** Writes the whole content in the saved format, creating or truncating the file; false when the
    file cannot be opened or written. A value or comment that ends in a carriage return is saved so
    that it reads back the same. */
    bool SaveFile(const std::string& a_Path) const;

    /** Hears every GetOrSet look-up: the key and value names as asked and the text returned. */
    using cLookupObserver = std::function<void(const std::string& a_KeyName, const std::string& a_ValueName,
                                               const std::string& a_Text)>;

    /** Who hears the look-ups from now on; empty, the default, for nobody. */
    void SetLookupObserver(cLookupObserver a_Observer) { m_LookupObserver = std::move(a_Observer); }

    /** The stored text, or a_Default after storing it. */
    std::string GetOrSetString(const std::string& a_KeyName, const std::string& a_ValueName,
                               const std::string& a_Default);

    /** As GetOrSetString with the default written as "%d", the text read with atoi semantics
    (out-of-range numbers saturate). */
    int GetOrSetInt(const std::string& a_KeyName, const std::string& a_ValueName, int a_Default);

    /** As GetOrSetString with the default written as "%f", the text read with atof semantics; both
    with a full stop as the decimal point, whatever the process locale. */
    double GetOrSetFloat(const std::string& a_KeyName, const std::string& a_ValueName, double a_Default);

    /** Index of the first key matching the name, or -1. */
    int IndexOfKey(const std::string& a_KeyName) const;

    /** Index of the first value of the key matching the name, or -1 (also for an invalid key index). */
    int IndexOfValue(int a_KeyIndex, const std::string& a_ValueName) const;

    // Read-only access to the content, in order. Indices must be valid.
    int GetNumKeys() const { return static_cast<int>(KeyNames.size()); }
    const std::string& GetKeyName(int a_KeyIndex) const { return KeyNames[a_KeyIndex]; }
    int GetNumValues(int a_KeyIndex) const;
    const std::string& GetValueName(int a_KeyIndex, int a_ValueIndex) const;
    const std::string& GetValue(int a_KeyIndex, int a_ValueIndex) const;
    const std::vector<std::string>& GetKeyComments(int a_KeyIndex) const;
    const std::vector<std::string>& GetLeadingComments() const { return LeadingComments; }

private:
    struct KeyEntry
    {
        std::vector<std::string> ValueNames;
        std::vector<std::string> ValueTexts;
        std::vector<std::string> KeyComments;
    };

    /** The name as it is compared: ASCII letters lower-cased when IsCaseInsensitive is set. */
    std::string NameForMatching(const std::string& a_Name) const;

    /** Appends a new, empty key (even if the name exists already) and returns its index. */
    int AppendKey(const std::string& a_KeyName);

    /** Index of the first key matching the name, appending a new key when there is none. */
    int FindOrAppendKey(const std::string& a_KeyName);

    /** Replaces the text of the first matching value, or appends the pair; creates the key if needed. */
    bool StoreValue(const std::string& a_KeyName, const std::string& a_ValueName, const std::string& a_Value);

    /** Appends a comment to the key; false, changing nothing, for an invalid key index. */
    bool AppendKeyComment(int a_KeyIndex, const std::string& a_Comment);

    /** Adds lines to the object one by one, tracking the key they belong to (IniFile.cpp). */
    class cLineReader;

    /** The whole content in the saved format. */
    std::string FormatContent() const;

    /** Saves the content, read from an example file, under a_Path if nothing exists there yet;
    reports to a_Warnings when the copy cannot be saved, and leaves nothing behind then. */
    void SaveExampleCopy(const std::string& a_Path, cWarningSink& a_Warnings) const;

    /** ReadFile without its handling of memory exhaustion. */
    bool ReadFileOrExample(const std::string& a_Path, cWarningSink& a_Warnings);

    /** Reads the lines of an opened file into the object; false, with m_ReadFailure set to a phrase
    without its subject, on failure. */
    bool ReadLines(int a_FileDescriptor);

    /** Hands a message line to the sink. */
    void ReportMessage(const std::string& a_Line) const;

    bool IsCaseInsensitive = true;
    std::vector<KeyEntry> KeyEntries;
    std::vector<std::string> KeyNames;
    std::vector<std::string> LeadingComments;

    std::string m_ReadFailure;
    std::string m_ExamplePathRead;
    cMessageSink m_MessageSink;
    cLookupObserver m_LookupObserver;
};
