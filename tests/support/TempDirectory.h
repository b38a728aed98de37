#pragma once

// Test helper: a fresh, uniquely named directory that is removed with everything in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

/** Creates a unique directory under GoogleTest's temporary directory; removes it on destruction. */
class cTempDirectory
{
public:
    cTempDirectory()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "biomeviewer-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr)
        {
            m_Path = name.data();
        }
        EXPECT_FALSE(m_Path.empty()) << "cannot create a temporary directory from " << pattern;
    }

    ~cTempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }

    cTempDirectory(const cTempDirectory&) = delete;
    cTempDirectory& operator=(const cTempDirectory&) = delete;

    /** The directory itself. */
    const std::filesystem::path& Path() const { return m_Path; }

    /** The path of an entry of the directory, as a narrow string. */
    std::string FilePath(const std::string& a_Name) const { return (m_Path / a_Name).string(); }

private:
    std::filesystem::path m_Path;
};
