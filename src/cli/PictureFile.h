#pragma once

// Writing a picture as a command's PNG output file.

#include "cli/AtomicOutputFile.h"
#include "render/Picture.h"

#include <optional>
#include <string>

/**
 * Encodes a_Picture as PNG on a_Threads threads into a_Output, which was opened for a_Path, and puts
 * the file in place; the message when that fails, naming a_Path.
 */
std::optional<std::string> writePictureFile(const Picture& a_Picture, AtomicOutputFile& a_Output,
                                            const std::string& a_Path, int a_Threads);
