#include "tools/WorldSettings.h"

#include "generating/BiomeGenFactory.h"

#include <filesystem>
#include <fstream>

namespace
{

/** Why cIniFile::ReadFile gave up on a path, as a message for the user. */
std::string readFailure(const std::string& a_Path)
{
    const std::string quotedPath = "'" + a_Path + "'";
    std::error_code error;
    const auto status = std::filesystem::status(a_Path, error);
    if (!std::filesystem::exists(status))
    {
        return "cannot read " + quotedPath + ": no such file";
    }
    if (std::filesystem::is_directory(status))
    {
        return "cannot read " + quotedPath + ": it is a directory";
    }
    if (!std::ifstream(a_Path))
    {
        return "cannot read " + quotedPath + ": the file cannot be opened";
    }
    return quotedPath +
           " holds no INI content: it has no [section], name=value or comment line, or a line starts with a "
           "character that is not printable";
}

} // namespace

std::optional<WorldSettings> WorldSettings::load(const std::string& a_Path, std::string& a_Error)
{
    cIniFile settings;
    if (!settings.ReadFile(a_Path))
    {
        a_Error = readFailure(a_Path);
        return std::nullopt;
    }
    return WorldSettings(std::move(settings));
}

WorldSettings::WorldSettings(cIniFile a_Settings)
    : m_Settings(std::move(a_Settings)), m_Seed(ReadWorldSeed(m_Settings))
{
}

std::unique_ptr<cBiomeGen> WorldSettings::createGenerator() const
{
    cIniFile settings = m_Settings;
    bool seedIndependent = false;
    return BiomeGenFromIni(settings, m_Seed, seedIndependent);
}
