#pragma once

// One run of the configuration path on arbitrary bytes: the bytes are a world.ini, which is read,
// saved and read again, read through the example-file fallback and, shifted across the reader's
// block boundary, read once more; then turned into a generator and asked for a few chunks. Shared
// by the fuzzer and the corpus replay. Any broken promise aborts.

#include <cstddef>
#include <cstdint>
#include <string>

/** Runs the bytes through the configuration path, using files in a_ScratchDirectory (which must
 * exist and be writable; it is left empty). */
void RunWorldIniInput(const std::uint8_t* a_Data, std::size_t a_Size, const std::string& a_ScratchDirectory);
