#pragma once

// One run of the configuration path on arbitrary bytes: the bytes are a world.ini, which is read,
// turned into a generator and asked for a few chunks. Shared by the fuzzer and the corpus replay.

#include <cstddef>
#include <cstdint>
#include <string>

/** Writes the bytes to a_ScratchPath, reads them as a world.ini and generates three chunks. */
void RunWorldIniInput(const std::uint8_t* a_Data, std::size_t a_Size, const std::string& a_ScratchPath);
