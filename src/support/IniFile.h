#pragma once

// An INI-style configuration held in memory: keys (sections) with ordered name/value pairs and
// comments. Look-ups never fail: a missing value is stored with its default and the default is
// returned, so after configuring, every setting a reader asked for is present.

#include <string>
#include <vector>

class cIniFile
{
public:
    /** Adds the file's contents (or, if it cannot be opened, its example file's) to this object. */
    bool ReadFile(const std::string& a_Path);

    /** Writes the whole content in the saved format; false only when the file cannot be opened. */
    bool SaveFile(const std::string& a_Path) const;

    /** The stored text, or a_Default after storing it. */
    std::string GetOrSetString(const std::string& a_KeyName, const std::string& a_ValueName,
                               const std::string& a_Default);

    /** As GetOrSetString with the default written as "%d", the text read with atoi semantics. */
    int GetOrSetInt(const std::string& a_KeyName, const std::string& a_ValueName, int a_Default);

    /** As GetOrSetString with the default written as "%f", the text read with atof semantics. */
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

    std::string NameForMatching(const std::string& a_Name) const;
    int AppendKey(const std::string& a_KeyName);
    void AppendValue(const std::string& a_KeyName, const std::string& a_ValueName, const std::string& a_Value);
    bool StoreValue(const std::string& a_KeyName, const std::string& a_ValueName, const std::string& a_Value);
    bool AppendKeyComment(int a_KeyIndex, const std::string& a_Comment);

    bool IsCaseInsensitive = true;
    std::vector<KeyEntry> KeyEntries;
    std::vector<std::string> KeyNames;
    std::vector<std::string> LeadingComments;
};
