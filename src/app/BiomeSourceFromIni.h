#pragma once

#include "chunks/ChunkSource.h"

#include <string>

/**
 * Reads a world.ini and wraps the generator it configures, built with the file's seed, in a chunk
 * source; empty when the file (or its example file) cannot be read.
 */
ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath);

/** The same; when there is no source, a_Failure says why in one sentence that names the file. */
ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath, std::string& a_Failure);
