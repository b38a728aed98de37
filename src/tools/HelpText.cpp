/*
 * Supplies the tool's fixed texts: the general help, the help of a command, the version line and
 * the command names. helpText() selects one of the raw string literals and inserts the default
 * thread count into the render help. The literals are output as they stand, line breaks and
 * indentation included, and they repeat option names and limits that the command-line parser
 * checks separately, so a change there needs the same change here.
 */
#include "tools/HelpText.h"

namespace
{

// The closing delimiter stands on a line of its own so that the text ends with a line break; the
// other complete texts do the same.
const char* const ToolHelp = R"(Usage: biomemap COMMAND [OPTIONS]

Renders and dumps the biome maps that a world.ini configures, without a display.
The seed and the generator come from the file exactly as the viewer's Generate
command reads them; configuration warnings go to standard error.

Commands:
  render   draw the biome map as a PNG picture
  dump     write the biome ids of a range of chunks as text, CSV or JSON
  biomes   list the biome catalogue with ids, colours and names

Options:
  -h, --help   show this help; 'biomemap COMMAND --help' shows a command's help
  --version    show the version

Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a
command line that is not understood.
)";

// Stops in mid-sentence, blank included, because the thread count is joined on here. As an example
// of the pixel formula, the default 800x600 at centre 0,0 shows blocks X -400 to 399; with N = 4
// the columns run from -1600 to 1596 in steps of 4.
const char* const RenderHelpStart = R"(Usage: biomemap render WORLD_INI -o OUT.png [OPTIONS]

Draws the biome map that WORLD_INI configures as a PNG picture, one pixel per
sampled block column, each biome in the viewer's colour. With the default size,
centre and scale the picture is exactly what the viewer shows once every chunk
has arrived.

Options:
  -o, --output FILE       the PNG file to write; it is written to a temporary
                          name and renamed into place, so a failed run leaves
                          no partial picture and never replaces an existing one
  --size WxH              picture size in pixels (default 800x600; at most
                          268435456 pixels)
  --center X,Z            block column shown at pixel (W/2, H/2) (default 0,0)
  --blocks-per-pixel N    zoom out: neighbouring pixels show blocks N apart, so
                          pixel (px, py) shows block (X + (px - W/2) * N,
                          Z + (py - H/2) * N) (default 1; N >= 1)
  --threads N             worker threads, 1 to 1024 (default: all hardware
                          threads, )";

// Begins with a blank, so that a default of 8 reads "threads, 8 here)".
const char* const RenderHelpEnd = R"( here); every count gives the same picture
  -h, --help              show this help

Every block of the picture must lie within the int range. A progress line is
shown on standard error when it is a terminal and the job takes a few seconds.
)";

// The coordinate limits follow from 16 blocks per chunk: chunk -134217728 starts at block
// -2147483648 and chunk 134217727 ends at block 2147483647, exactly the ends of a 32-bit int.
const char* const DumpHelp = R"(Usage: biomemap dump WORLD_INI --chunks X0,Z0:X1,Z1 [OPTIONS]

Writes the biome id of every block column of the chunks X0..X1 by Z0..Z1 (both
corners included; X0 <= X1, Z0 <= Z1; at most 1048576 chunks, coordinates within
-134217728..134217727). Chunk (cx, cz) holds the blocks 16*cx .. 16*cx+15 along X
and 16*cz .. 16*cz+15 along Z.

Order: chunks row by row, Z0 to Z1 (outer), each row X0 to X1 (inner); within a
chunk its 256 columns row by row, z = 0..15 (outer), each row x = 0..15 (inner).

Options:
  --chunks X0,Z0:X1,Z1    the chunk range (required)
  --format FORMAT         text (default), csv or json:
                            text  per chunk a line "chunk CX CZ", then 16 lines
                                  (z = 0..15) of 16 ids (x = 0..15) separated
                                  by blanks
                            csv   a header line chunk_x,chunk_z,block_x,block_z,biome
                                  then one line per block column
                            json  {"chunks": [{"chunk_x": CX, "chunk_z": CZ,
                                  "biomes": [256 ids]}, ...]}
  -o, --output FILE       write to FILE (replaced only once complete) instead
                          of standard output
  -h, --help              show this help
)";

const char* const BiomesHelp = R"(Usage: biomemap biomes

Lists the biome catalogue, one line per biome id in ascending order: the id, the
colour the map paints it in as #RRGGBB, and its names (some ids have two).
)";

} // namespace

std::string helpText(std::optional<ToolCommand> a_Command, int a_DefaultThreads)
{
    // No command means the general help, which is also the fallback for commands without a text of
    // their own below.
    if (!a_Command)
    {
        return ToolHelp;
    }
    switch (*a_Command)
    {
    case ToolCommand::Render:
        return RenderHelpStart + std::to_string(a_DefaultThreads) + RenderHelpEnd;
    case ToolCommand::Dump:
        return DumpHelp;
    case ToolCommand::Biomes:
        return BiomesHelp;
    case ToolCommand::Serve:
    case ToolCommand::Tiles:
        break;
    }
    return ToolHelp;
}

std::string versionText()
{
    // The std::string on the left makes + join text; the line break is already part of the result.
    return std::string("biomemap ") + BIOMEMAP_VERSION + "\n";
}

// Returns pointers to string literals, which stay valid for the whole run and must not be freed.
// The names of render, dump and biomes have to agree with those the parser accepts.
const char* commandName(ToolCommand a_Command)
{
    switch (a_Command)
    {
    case ToolCommand::Render:
        return "render";
    case ToolCommand::Dump:
        return "dump";
    case ToolCommand::Biomes:
        return "biomes";
    case ToolCommand::Serve:
        return "serve";
    case ToolCommand::Tiles:
        return "tiles";
    }
    return "";
}
