#pragma once

// The files of the map page, compiled into the executable: the page's own files from this folder
// and the map library's files from the system's installed package. Nothing is read from disk at
// run time.

#include <string_view>
#include <vector>

/** One file, by the path under which the page refers to it. */
struct EmbeddedFile
{
    /** "index.html", "assets/NAME" or "leaflet/NAME" (with "leaflet/images/NAME.png"). */
    std::string_view m_Path;
    std::string_view m_Content;
};

/** Every embedded file, sorted by path. */
const std::vector<EmbeddedFile>& embeddedWebFiles();

/** The file with exactly that path, or nullptr. */
const EmbeddedFile* findEmbeddedFile(std::string_view a_Path);

/** The Content-Type of a file, from its extension. */
const char* contentTypeOf(std::string_view a_Path);
