#include "web/EmbeddedFiles.h"

#include <algorithm>

namespace
{

bool endsWith(std::string_view a_Text, std::string_view a_End)
{
    return (a_Text.size() >= a_End.size()) && (a_Text.substr(a_Text.size() - a_End.size()) == a_End);
}

} // namespace

const EmbeddedFile* findEmbeddedFile(std::string_view a_Path)
{
    const std::vector<EmbeddedFile>& files = embeddedWebFiles();
    const auto found = std::lower_bound(files.begin(), files.end(), a_Path,
                                        [](const EmbeddedFile& a_File, std::string_view a_Wanted)
                                        { return a_File.m_Path < a_Wanted; });
    return ((found != files.end()) && (found->m_Path == a_Path)) ? &*found : nullptr;
}

const char* contentTypeOf(std::string_view a_Path)
{
    static constexpr std::pair<std::string_view, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},
        // Not a text/ type: the HTTP library compresses those on every request at its slowest
        // setting, which held the 430 KB map library back by most of a second.
        {".js", "application/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".json", "application/json"},
    };
    for (const auto& [extension, type] : types)
    {
        if (endsWith(a_Path, extension))
        {
            return type;
        }
    }
    return "application/octet-stream";
}
