#pragma once

// The tool's commands, each run with options that the command-line parser has checked already.
// Each returns the exit status and reports failures on the error stream, prefixed with
// "biomemap COMMAND: ".

#include "cli/ToolOptions.h"
#include "cli/ToolStreams.h"

/** Renders the biome picture of a world.ini into a PNG file. */
int runRenderCommand(const RenderOptions& a_Options, const ToolStreams& a_Streams);

/** Writes the biome ids of a range of chunks, to standard output or a file. */
int runDumpCommand(const DumpOptions& a_Options, const ToolStreams& a_Streams);

/** Lists the biome catalogue with ids, colours and names. */
int runBiomesCommand(const BiomesOptions& a_Options, const ToolStreams& a_Streams);

/** Serves a live web map of a world.ini over HTTP until SIGINT or SIGTERM. */
int runServeCommand(const ServeOptions& a_Options, const ToolStreams& a_Streams);

/** Writes a static tile pyramid of a world.ini and a page that shows it. */
int runTilesCommand(const TilesOptions& a_Options, const ToolStreams& a_Streams);
