#include "cli/CommandSyntax.h"

#include "render/TileGeometry.h"

#include <CLI/CLI.hpp>

#include <array>

namespace
{

/** Where option and command descriptions start; each line of help stays within 80 columns. */
constexpr std::size_t CommandHelpColumn = 26;
constexpr std::size_t ToolHelpColumn = 13;

struct CommandEntry
{
    ToolCommand m_Command;
    const char* m_Name;
    const char* m_Summary;
};

constexpr std::array<CommandEntry, 5> Commands = {{
    {ToolCommand::Render, "render", "draw the biome map as a PNG picture"},
    {ToolCommand::Dump, "dump", "write the biome ids of a range of chunks as text, CSV or JSON"},
    {ToolCommand::Biomes, "biomes", "list the biome catalogue with ids, colours and names"},
    {ToolCommand::Serve, "serve", "serve a live web map of the world over HTTP"},
    {ToolCommand::Tiles, "tiles", "write a static web map: a tile pyramid and its page"},
}};

/**
 * CLI11's layout with the usage line first, written out as a synopsis because the usage line that
 * CLI11 derives would show the checked-by-hand WORLD_INI and the required options as optional.
 */
class HelpFormatter : public CLI::Formatter
{
public:
    HelpFormatter(std::string a_Synopsis, std::size_t a_Column) : m_Synopsis(std::move(a_Synopsis))
    {
        column_width(a_Column);
        label("Positionals", "Arguments");
    }

    std::string make_help(const CLI::App* a_App, std::string a_Name, CLI::AppFormatMode a_Mode) const override
    {
        (void)a_Name;
        const std::string footer = a_App->get_footer();
        return "Usage: " + m_Synopsis + "\n\n" + a_App->get_description() + make_positionals(a_App) +
               make_groups(a_App, a_Mode) + make_subcommands(a_App, a_Mode) +
               (footer.empty() ? "" : "\n" + footer + "\n");
    }

private:
    std::string m_Synopsis;
};

/** An app with the tool's conventions: raw text values, unknown arguments kept, the help flag. */
std::unique_ptr<CLI::App> createApp(const std::string& a_Synopsis, const std::string& a_Description,
                                    std::size_t a_HelpColumn = CommandHelpColumn)
{
    auto app = std::make_unique<CLI::App>(a_Description);
    app->formatter(std::make_shared<HelpFormatter>(a_Synopsis, a_HelpColumn));
    // Every value is kept, so that an option given twice is reported rather than silently replaced.
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app->allow_extras();
    app->set_help_flag("-h,--help", "show this help");
    return app;
}

/** An option that takes one value, shown as a_ValueName in the help. */
void addOption(CLI::App& a_App, const std::string& a_Names, const char* a_ValueName,
               const std::string& a_Description)
{
    a_App.add_option(a_Names)->type_name(a_ValueName)->description(a_Description);
}

void addWorldIni(CLI::App& a_App)
{
    addOption(a_App, OptionName::WorldIni, "",
              "the world file; its seed and generator are read\n"
              "exactly as the viewer's Generate command reads them");
}

void addThreads(CLI::App& a_App, const std::string& a_Workers, int a_DefaultThreads)
{
    addOption(a_App, OptionName::Threads, "N",
              a_Workers + ", 1 to " + std::to_string(MaxThreads) +
                  " (default: all hardware\n"
                  "threads, " +
                  std::to_string(a_DefaultThreads) + " here)");
}

std::unique_ptr<CLI::App> createRenderApp(int a_DefaultThreads)
{
    auto app = createApp("biomemap render WORLD_INI -o OUT.png [OPTIONS]",
                         "Draws the biome map that WORLD_INI configures as a PNG picture, one pixel per\n"
                         "sampled block column, each biome in the viewer's colour. With the default size,\n"
                         "centre and scale the picture is exactly what the viewer shows once every chunk\n"
                         "has arrived.\n");
    addWorldIni(*app);
    app->add_option("-o,--output", "the PNG file to write; it is written to a temporary\n"
                                   "name and renamed into place, so a failed run leaves\n"
                                   "no partial picture and never replaces an existing one")
        ->type_name("FILE");
    addOption(*app, "--size", "WxH",
              "picture size in pixels (default 800x600; at most\n" + std::to_string(MapView::MaxPixels) +
                  " pixels)");
    addOption(*app, "--center", "X,Z", "block column shown at pixel (W/2, H/2) (default 0,0)");
    addOption(*app, "--blocks-per-pixel", "N",
              "zoom out: neighbouring pixels show blocks N apart, so\n"
              "pixel (px, py) shows block (X + (px - W/2) * N,\n"
              "Z + (py - H/2) * N) (default 1; N >= 1)");
    addThreads(*app, "worker threads", a_DefaultThreads);
    app->footer("Every count of threads gives the same picture. Every block of the picture must\n"
                "lie within the int range. A progress line is shown on standard error when it is\n"
                "a terminal and the job takes a few seconds.");
    return app;
}

std::unique_ptr<CLI::App> createDumpApp()
{
    auto app =
        createApp("biomemap dump WORLD_INI --chunks X0,Z0:X1,Z1 [OPTIONS]",
                  "Writes the biome id of every block column of the chunks X0..X1 by Z0..Z1 (both\n"
                  "corners included; X0 <= X1, Z0 <= Z1; at most " +
                      std::to_string(DumpRequest::MaxChunks) + " chunks, coordinates within\n" +
                      std::to_string(DumpRequest::MinChunk) + ".." + std::to_string(DumpRequest::MaxChunk) +
                      "). Chunk (cx, cz) holds the blocks 16*cx .. 16*cx+15 along\n"
                      "X and 16*cz .. 16*cz+15 along Z.\n"
                      "\n"
                      "Order: chunks row by row, Z0 to Z1 (outer), each row X0 to X1 (inner); within a\n"
                      "chunk its 256 columns row by row, z = 0..15 (outer), each row x = 0..15 (inner).\n");
    addWorldIni(*app);
    addOption(*app, "--chunks", "X0,Z0:X1,Z1", "the chunk range (required)");
    addOption(*app, "--format", "FORMAT",
              "text (default), csv or json:\n"
              "  text  per chunk a line \"chunk CX CZ\", then 16 lines\n"
              "        (z = 0..15) of 16 ids (x = 0..15) separated\n"
              "        by blanks\n"
              "  csv   header chunk_x,chunk_z,block_x,block_z,biome,\n"
              "        then one line per block column\n"
              "  json  {\"chunks\": [{\"chunk_x\": CX, \"chunk_z\": CZ,\n"
              "        \"biomes\": [256 ids]}, ...]}");
    addOption(*app, "-o,--output", "FILE",
              "write to FILE (replaced only once complete) instead\n"
              "of standard output");
    return app;
}

std::unique_ptr<CLI::App> createBiomesApp()
{
    return createApp("biomemap biomes",
                     "Lists the biome catalogue, one line per biome id in ascending order: the id, the\n"
                     "colour the map paints it in as #RRGGBB, and its names (some ids have two).\n");
}

std::unique_ptr<CLI::App> createServeApp(int a_DefaultThreads)
{
    auto app = createApp("biomemap serve WORLD_INI [OPTIONS]",
                         "Serves a live web map of the world that WORLD_INI configures over HTTP until it\n"
                         "is stopped with Ctrl+C (SIGINT) or SIGTERM. Open the address it prints in a\n"
                         "browser: drag and zoom the map, point at a block to see its biome, and edit the\n"
                         "world file to see every open page redraw.\n");
    addWorldIni(*app);
    addOption(*app, "--port", "N",
              "the TCP port, 0 to 65535 (default 8080; 0 picks a\n"
              "free port, which the printed address shows)");
    addOption(*app, "--bind", "ADDR",
              "the address to listen on (default 127.0.0.1, which\n"
              "only this machine can reach)");
    addThreads(*app, "tile workers", a_DefaultThreads);
    addOption(*app, "--cache-mb", "N",
              "memory for finished tiles in megabytes, 1 to " + std::to_string(MaxCacheMegabytes) +
                  "\n"
                  "(default 256); the least recently used go first");
    return app;
}

std::unique_ptr<CLI::App> createTilesApp(int a_DefaultThreads)
{
    auto app = createApp("biomemap tiles WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX\n"
                         "                      [OPTIONS]",
                         "Writes the web map of the blocks X0..X1 by Z0..Z1 (both corners included) as a\n"
                         "folder of static files that any web server can host: the page DIR/index.html\n"
                         "and, for every zoom from MIN to MAX, the 256x256 tiles that hold a block of the\n"
                         "area as DIR/tiles/0/ZOOM/X/Y.png. At zoom Z, pixel (px, py) of tile (X, Y)\n"
                         "shows block (floor((256 X + px) / 2^Z), floor((256 Y + py) / 2^Z)): zoom 0 is\n"
                         "one block per pixel, -8 is 256 blocks per pixel and 3 is 8 pixels per block.\n");
    addWorldIni(*app);
    addOption(*app, "-o,--output", "DIR",
              "the folder to write, created if missing; each file\n"
              "is written to a temporary name and renamed into\n"
              "place");
    addOption(*app, "--area", "X0,Z0:X1,Z1",
              "the blocks to cover, X0 <= X1 and Z0 <= Z1\n"
              "(required)");
    addOption(*app, "--zoom", "MIN:MAX",
              "the zoom levels, " + std::to_string(MinTileZoom) + " to " + std::to_string(MaxTileZoom) +
                  " (required), such as -4:0");
    addOption(*app, "--shard", "I/N",
              "write only share I of N (0 <= I < N) of the tiles;\n"
              "the N shares are disjoint and together make the\n"
              "whole pyramid, and every share writes the page");
    addThreads(*app, "worker threads", a_DefaultThreads);
    app->footer("One run writes at most " + std::to_string(MaxTilesPerRun) +
                " tiles over all zoom levels (with --shard, of its share).\n"
                "Every count of threads gives the same files, and the union of the shards' files\n"
                "is the unsharded folder.");
    return app;
}

std::unique_ptr<CLI::App> createToolApp()
{
    auto app = createApp("biomemap COMMAND [OPTIONS]",
                         "Renders, dumps and serves the biome maps that a world.ini configures, without a\n"
                         "display. The seed and the generator come from the file exactly as the viewer's\n"
                         "Generate command reads them; configuration warnings go to standard error.\n",
                         ToolHelpColumn);
    app->set_help_flag("-h,--help", "show this help; 'biomemap COMMAND --help' shows a command's help");
    app->add_flag("--version", "show the version");
    for (const CommandEntry& entry : Commands)
    {
        app->add_subcommand(entry.m_Name, entry.m_Summary)->group("Commands");
    }
    app->footer("Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a\n"
                "command line that is not understood.");
    return app;
}

} // namespace

const char* commandName(ToolCommand a_Command)
{
    for (const CommandEntry& entry : Commands)
    {
        if (entry.m_Command == a_Command)
        {
            return entry.m_Name;
        }
    }
    return "";
}

std::optional<ToolCommand> commandNamed(const std::string& a_Name)
{
    for (const CommandEntry& entry : Commands)
    {
        if (a_Name == entry.m_Name)
        {
            return entry.m_Command;
        }
    }
    return std::nullopt;
}

std::string commandNameList()
{
    std::string list;
    for (std::size_t i = 0; i < Commands.size(); ++i)
    {
        list += (i == 0) ? "" : ((i + 1 == Commands.size()) ? " or " : ", ");
        list += Commands[i].m_Name;
    }
    return list;
}

std::unique_ptr<CLI::App> createCommandApp(ToolCommand a_Command, int a_DefaultThreads)
{
    switch (a_Command)
    {
    case ToolCommand::Render:
        return createRenderApp(a_DefaultThreads);
    case ToolCommand::Dump:
        return createDumpApp();
    case ToolCommand::Biomes:
        return createBiomesApp();
    case ToolCommand::Serve:
        return createServeApp(a_DefaultThreads);
    case ToolCommand::Tiles:
        return createTilesApp(a_DefaultThreads);
    }
    return createBiomesApp();
}

std::string helpText(std::optional<ToolCommand> a_Command, int a_DefaultThreads)
{
    const std::unique_ptr<CLI::App> app =
        a_Command ? createCommandApp(*a_Command, a_DefaultThreads) : createToolApp();
    return app->help();
}

std::string versionText()
{
    return std::string("biomemap ") + BIOMEMAP_VERSION + "\n";
}
