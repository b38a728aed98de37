/*
 * Feeds argument lists to parseCommandLine() and checks which alternative of the resulting variant
 * comes back: a command with its options, a help or version request, or a usage error with its
 * text and command. Most tests walk a local table of cases and attach the argument list to each
 * failure, so that a broken row can be found. Further tests run BiomeMapTool on string streams to
 * check exit status and output, and go through commandTable() so that the help texts and the
 * lookup stay in step with the commands.
 */
#include "cli/CommandLineParser.h"

#include "cli/BiomeMapTool.h"
#include "cli/CommandTable.h"
#include "cli/ToolOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <sstream>
#include <tuple>

namespace
{

// Handed to the parser as the thread count for lines without --threads. No case passes 7
// explicitly, so finding 7 in the options shows that the default was used.
constexpr int DefaultThreads = 7;

using Args = std::vector<std::string>;

CommandLine parse(const Args& a_Args)
{
    return parseCommandLine(a_Args, DefaultThreads);
}

TEST(CommandLineParserTest, RenderDefaults)
{
    const CommandLine parsed = parse({"render", "world.ini", "-o", "out.png"});
    // ASSERT_TRUE leaves the test here if the line was parsed as something else, which keeps the
    // next line from dereferencing a null pointer. The same guard precedes the other reads of
    // parsed options.
    ASSERT_TRUE((commandOptions<RenderOptions>(parsed) != nullptr));
    const auto& render = (*commandOptions<RenderOptions>(parsed));
    EXPECT_EQ(render.m_WorldIni, "world.ini");
    EXPECT_EQ(render.m_Output, "out.png");
    EXPECT_EQ(render.m_Request.m_View.m_Width, 800);
    EXPECT_EQ(render.m_Request.m_View.m_Height, 600);
    EXPECT_EQ(render.m_Request.m_View.m_CentreX, 0);
    EXPECT_EQ(render.m_Request.m_View.m_CentreZ, 0);
    EXPECT_EQ(render.m_Request.m_View.m_BlocksPerPixel, 1);
    EXPECT_EQ(render.m_Request.m_Threads, DefaultThreads);
}

TEST(CommandLineParserTest, RenderOptionsInBothSpellings)
{
    // The first list gives each value as its own argument, the second joins it with an equals
    // sign. The world file stands in the middle of one and at the end of the other, so its
    // position must not matter. In the first form the value -5,12 begins with a dash and still has
    // to be taken as the value of --center, not as an option.
    for (const Args& args : {Args{"render", "--size", "31x17", "--center", "-5,12", "w.ini",
                                  "--blocks-per-pixel", "3", "--threads", "2", "--output", "o.png"},
                             Args{"render", "--size=31x17", "--center=-5,12", "--blocks-per-pixel=3",
                                  "--threads=2", "--output=o.png", "w.ini"}})
    {
        const CommandLine parsed = parse(args);
        ASSERT_TRUE((commandOptions<RenderOptions>(parsed) != nullptr));
        const auto& render = (*commandOptions<RenderOptions>(parsed));
        EXPECT_EQ(render.m_WorldIni, "w.ini");
        EXPECT_EQ(render.m_Output, "o.png");
        EXPECT_EQ(render.m_Request.m_View.m_Width, 31);
        EXPECT_EQ(render.m_Request.m_View.m_Height, 17);
        EXPECT_EQ(render.m_Request.m_View.m_CentreX, -5);
        EXPECT_EQ(render.m_Request.m_View.m_CentreZ, 12);
        EXPECT_EQ(render.m_Request.m_View.m_BlocksPerPixel, 3);
        EXPECT_EQ(render.m_Request.m_Threads, 2);
    }
}

TEST(CommandLineParserTest, DoubleDashEndsOptions)
{
    // After the double dash even --help is a plain argument and becomes the world file. Without
    // the dash pair the same word would turn the line into a help request, as the cases of
    // HelpAndVersion show.
    const CommandLine parsed = parse({"render", "-o", "o.png", "--", "--help"});
    ASSERT_TRUE((commandOptions<RenderOptions>(parsed) != nullptr));
    EXPECT_EQ((*commandOptions<RenderOptions>(parsed)).m_WorldIni, "--help");
}

TEST(CommandLineParserTest, DumpOptions)
{
    // The four numbers are read as X0,Z0:X1,Z1, so the first pair is the lower corner. All four
    // differ, which would expose any swap of corner or axis.
    const CommandLine parsed =
        parse({"dump", "w.ini", "--chunks", "-3,-2:4,5", "--format", "json", "-o", "d.json"});
    ASSERT_TRUE((commandOptions<DumpOptions>(parsed) != nullptr));
    const auto& dump = (*commandOptions<DumpOptions>(parsed));
    EXPECT_EQ(dump.m_WorldIni, "w.ini");
    EXPECT_EQ(dump.m_Request.m_Chunks.m_FirstX, -3);
    EXPECT_EQ(dump.m_Request.m_Chunks.m_FirstZ, -2);
    EXPECT_EQ(dump.m_Request.m_Chunks.m_LastX, 4);
    EXPECT_EQ(dump.m_Request.m_Chunks.m_LastZ, 5);
    EXPECT_EQ(dump.m_Format, DumpFormat::Json);
    EXPECT_EQ(dump.m_Output, "d.json");

    // Equal corners are a valid range, because both ends are included: 0,0:0,0 is one chunk. With
    // no -o the output path stays empty, whereas an explicitly empty -o is rejected in
    // RejectsBadCommandLines.
    const CommandLine defaults = parse({"dump", "w.ini", "--chunks", "0,0:0,0"});
    ASSERT_TRUE((commandOptions<DumpOptions>(defaults) != nullptr));
    EXPECT_EQ((*commandOptions<DumpOptions>(defaults)).m_Format, DumpFormat::Text);
    EXPECT_EQ((*commandOptions<DumpOptions>(defaults)).m_Output, "");
}

TEST(CommandLineParserTest, HelpAndVersion)
{
    // An empty m_Topic stands for the general help, a name for the help of that command. In the
    // later rows help has to win although the rest of the line is bad: --help stands where the
    // value of --port would be, and the zoom 9:9 is out of range.
    const struct
    {
        Args m_Args;
        std::optional<std::string> m_Topic;
    } cases[] = {
        {{"--help"}, std::nullopt},
        {{"-h"}, std::nullopt},
        {{"help"}, std::nullopt},
        {{"help", "dump"}, "dump"},
        {{"render", "--help"}, "render"},
        // Help wins over arguments that would be rejected.
        {{"dump", "--bogus", "-h"}, "dump"},
        {{"biomes", "extra", "--help"}, "biomes"},
        {{"help", "serve"}, "serve"},
        {{"serve", "w.ini", "--port", "--help"}, "serve"},
        {{"tiles", "--zoom", "9:9", "-h"}, "tiles"},
    };
    for (const auto& testCase : cases)
    {
        const CommandLine parsed = parse(testCase.m_Args);
        // Asserted first because std::get throws std::bad_variant_access when the variant holds
        // another alternative.
        ASSERT_TRUE(std::holds_alternative<HelpRequest>(parsed)) << testCase.m_Args.back();
        EXPECT_EQ(std::get<HelpRequest>(parsed).m_Command, testCase.m_Topic) << testCase.m_Args.back();
    }
    EXPECT_TRUE(std::holds_alternative<VersionRequest>(parse({"--version"})));
    // A bare command that needs no arguments must come back as a command, not as a request for
    // help.
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Command>>(parse({"biomes"})));
}

/** The palette that a parsed command line asks for; nothing if it is not a command with one. */
std::optional<BiomePalette> paletteOf(const CommandLine& a_Parsed)
{
    // Each commandOptions() call yields null unless the line holds that kind of options, so the
    // first match decides. A line for biomes matches none of the three and ends at the empty
    // result.
    if (const RenderOptions* render = commandOptions<RenderOptions>(a_Parsed))
    {
        return render->m_Request.m_Palette;
    }
    if (const TilesOptions* tiles = commandOptions<TilesOptions>(a_Parsed))
    {
        return tiles->m_Request.m_Palette;
    }
    if (const ServeOptions* serve = commandOptions<ServeOptions>(a_Parsed))
    {
        return serve->m_Palette;
    }
    return std::nullopt;
}

TEST(CommandLineParserTest, PaletteOfEveryCommandThatDraws)
{
    // Each row is the shortest line used here that its command accepts, so an error seen after
    // adding arguments comes from those arguments. The first word doubles as the command name
    // expected in the errors.
    const Args commands[] = {
        {"render", "w.ini", "-o", "o.png"},
        {"tiles", "w.ini", "-o", "site", "--area", "0,0:15,15", "--zoom", "0:0"},
        {"serve", "w.ini"},
        {"biomes"},
    };
    for (const Args& base : commands)
    {
        const std::string& command = base.front();
        SCOPED_TRACE(command);
        // Checks the base line by itself; otherwise a rejection further down could have nothing to
        // do with the palette.
        ASSERT_FALSE(std::holds_alternative<UsageError>(parse(base)));
        // paletteOf() has no branch for biomes, so for that command only the rejected values below
        // are checked.
        if (command != "biomes")
        {
            EXPECT_EQ(paletteOf(parse(base)), BiomePalette::Classic);
            // Only the first entry spells out its pair type. The element type of the list is
            // deduced from it, and the remaining braces are converted to that type.
            for (const auto& [extra, expected] :
                 {std::pair<Args, BiomePalette>{{"--palette", "natural"}, BiomePalette::Natural},
                  {{"--palette=natural"}, BiomePalette::Natural},
                  {{"--palette", "classic"}, BiomePalette::Classic}})
            {
                // A fresh copy for every extra: a --palette left over from the previous round
                // would make the line fail as a repeated option.
                Args args = base;
                args.insert(args.end(), extra.begin(), extra.end());
                EXPECT_EQ(paletteOf(parse(args)), expected) << extra.back();
            }
        }
        // Names are case-sensitive, so Natural is refused, and an empty value is reported as a bad
        // name while a missing one is reported as a missing value. The messages are compared in
        // full here, and the error must also name the command it belongs to.
        for (const auto& [extra, message] :
             {std::pair<Args, std::string>{{"--palette", "Natural"},
                                           "--palette expects classic or natural, got 'Natural'"},
              {{"--palette", ""}, "--palette expects classic or natural, got ''"},
              {{"--palette", "blue"}, "--palette expects classic or natural, got 'blue'"},
              {{"--palette", "natural", "--palette", "classic"},
               "option '--palette' is given more than once"},
              {{"--palette"}, "option '--palette' needs a value"}})
        {
            Args args = base;
            args.insert(args.end(), extra.begin(), extra.end());
            const CommandLine parsed = parse(args);
            ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << extra.back();
            EXPECT_EQ(std::get<UsageError>(parsed).m_Message, message);
            EXPECT_EQ(std::get<UsageError>(parsed).m_Command, command);
        }
    }
}

TEST(CommandLineParserTest, RejectsBadCommandLines)
{
    // One side of the largest square picture: 16384 * 16384 is 268435456 pixels, the limit. The
    // case that uses it asks for one row more, 16384 * 16385 = 268451840.
    const std::string bigSide = std::to_string(1 << 14);
    // m_Command is empty where no valid command was recognised, including for help with an unknown
    // topic. m_Message is only a fragment that has to occur in the error. The --center cases rely
    // on the default size of 800x600: the picture runs from 400 blocks left of the centre to 399
    // right of it, so centre 2147483647 reaches 2147484046, and from 300 above it, so -2147483648
    // reaches -2147483948.
    const struct
    {
        Args m_Args;
        std::optional<std::string> m_Command;
        const char* m_Message;
    } cases[] = {
        {{}, std::nullopt, "no command given"},
        {{"draw"}, std::nullopt, "unknown command 'draw'"},
        {{"rendr"}, std::nullopt, "unknown command 'rendr'; did you mean render?"},
        {{"Tiles", "w.ini"}, std::nullopt, "unknown command 'Tiles'; did you mean tiles?"},
        {{"see"}, std::nullopt, "unknown command 'see'; did you mean seeds?"},
        {{"stat"}, std::nullopt, "unknown command 'stat'; did you mean stats?"},
        {{"--frobnicate"}, std::nullopt, "unknown option '--frobnicate'"},
        {{"help", "draw"}, std::nullopt, "help expects one of"},
        // Positional arguments and options.
        {{"render", "-o", "o.png"}, "render", "no WORLD_INI file given"},
        {{"render", "a.ini", "b.ini", "-o", "o.png"}, "render", "unexpected argument 'b.ini'"},
        {{"render", "", "-o", "o.png"}, "render", "the WORLD_INI path is empty"},
        {{"render", "w.ini"}, "render", "no output file given"},
        {{"render", "w.ini", "-o"}, "render", "option '-o' needs a value"},
        {{"render", "w.ini", "-o", ""}, "render", "no output file given"},
        {{"render", "w.ini", "-o", "o.png", "--zoom", "2"}, "render", "unknown option '--zoom'"},
        {{"render", "w.ini", "-o", "o.png", "--size", "8x8", "--size=9x9"},
         "render",
         "option '--size' is given more than once"},
        {{"render", "w.ini", "-o", "a.png", "--output", "b.png"},
         "render",
         "option '--output' is given more than once"},
        // --size
        {{"render", "w.ini", "-o", "o.png", "--size", "800"}, "render", "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "800x"}, "render", "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "800x600x2"}, "render", "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "800X600"}, "render", "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", " 800x600"}, "render", "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "+800x600"}, "render", "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "99999999999x1"},
         "render",
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "0x600"}, "render", "at least 1 pixel"},
        {{"render", "w.ini", "-o", "o.png", "--size", "-4x600"}, "render", "at least 1 pixel"},
        {{"render", "w.ini", "-o", "o.png", "--size", bigSide + "x" + std::to_string((1 << 14) + 1)},
         "render",
         "is too large; at most 268435456 pixels"},
        {{"render", "w.ini", "-o", "o.png", "--size", "2147483647x2147483647"}, "render", "is too large"},
        // --center
        {{"render", "w.ini", "-o", "o.png", "--center", "5"}, "render", "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "1,2,3"}, "render", "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "a,b"}, "render", "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "1, 2"}, "render", "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "1.5,2"}, "render", "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "3000000000,0"}, "render", "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "2147483647,0"},
         "render",
         "reach block coordinate 2147484046"},
        {{"render", "w.ini", "-o", "o.png", "--center", "0,-2147483648"},
         "render",
         "reach block coordinate -2147483948"},
        // --blocks-per-pixel
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "0"},
         "render",
         "--blocks-per-pixel expects a whole number of at least 1"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "-2"},
         "render",
         "--blocks-per-pixel expects"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "1.5"},
         "render",
         "--blocks-per-pixel expects"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "16", "--size", "65536x4097"},
         "render",
         "is too large"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "2147483647"},
         "render",
         "reach block coordinate"},
        // --threads
        {{"render", "w.ini", "-o", "o.png", "--threads", "0"},
         "render",
         "--threads expects a whole number from 1 to 1024, got '0'"},
        {{"render", "w.ini", "-o", "o.png", "--threads", "-3"}, "render", "--threads expects"},
        {{"render", "w.ini", "-o", "o.png", "--threads", "4x"}, "render", "--threads expects"},
        {{"render", "w.ini", "-o", "o.png", "--threads", "1025"}, "render", "--threads expects"},
        // dump
        {{"dump", "w.ini"}, "dump", "no chunk range given"},
        {{"dump", "w.ini", "--chunks", "0,0"}, "dump", "--chunks expects X0,Z0:X1,Z1"},
        {{"dump", "w.ini", "--chunks", "0,0:1"}, "dump", "--chunks expects X0,Z0:X1,Z1"},
        {{"dump", "w.ini", "--chunks", "0,0:1,1:2,2"}, "dump", "--chunks expects X0,Z0:X1,Z1"},
        {{"dump", "w.ini", "--chunks", "1,0:0,0"}, "dump", "needs X0 <= X1 and Z0 <= Z1"},
        {{"dump", "w.ini", "--chunks", "0,1:0,0"}, "dump", "needs X0 <= X1 and Z0 <= Z1"},
        {{"dump", "w.ini", "--chunks", "0,0:1024,1023"},
         "dump",
         "covers 1049600 chunks; one dump covers at most 1048576"},
        {{"dump", "w.ini", "--chunks", "-2147483648,0:2147483647,0"},
         "dump",
         "coordinates must lie in -134217728..134217727"},
        {{"dump", "w.ini", "--chunks", "134217727,0:134217728,0"}, "dump", "coordinates must lie"},
        {{"dump", "w.ini", "--chunks", "0,0:0,0", "--format", "xml"},
         "dump",
         "--format expects text, csv or json, got 'xml'"},
        {{"dump", "w.ini", "--chunks", "0,0:0,0", "--threads", "2"}, "dump", "unknown option '--threads'"},
        {{"dump", "w.ini", "--chunks", "0,0:0,0", "-o", ""}, "dump", "the output path is empty"},
        {{"biomes", "extra"}, "biomes", "unexpected argument 'extra'"},
    };
    // Some rows break more than one rule and so fix which is reported. The range
    // -2147483648,0:2147483647,0 is also far above the chunk limit, yet the error must be about
    // the coordinates. A size of 99999999999x1 does not fit an int and counts as malformed, while
    // 2147483647x2147483647 is well formed and must be found too large, which takes a pixel count
    // wider than 32 bits.
    for (const auto& testCase : cases)
    {
        // Brackets around each argument make empty ones and stray spaces visible in a failure, for
        // example [render][][-o][o.png].
        std::string shown;
        for (const std::string& arg : testCase.m_Args)
        {
            shown += "[" + arg + "]";
        }
        const CommandLine parsed = parse(testCase.m_Args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << shown;
        // A reference into parsed, which therefore has to stay alive until the checks below are
        // done.
        const auto& error = std::get<UsageError>(parsed);
        EXPECT_EQ(error.m_Command, testCase.m_Command) << shown;
        // A substring search, so a row can pin the part that matters and leave out the rest of the
        // sentence.
        EXPECT_NE(error.m_Message.find(testCase.m_Message), std::string::npos)
            << shown << ": " << error.m_Message;
    }
}

TEST(CommandLineParserTest, AcceptsLimitsExactly)
{
    // The counterpart to the rejected lines: these sit right on the limits. 16384x16384 and
    // 268435456x1 are both exactly 268435456 pixels. A 1x1 picture covers just its centre block,
    // so even the extreme coordinates are allowed. With 3x3 pixels at 2147483647 blocks each, the
    // outer ones lie one step from centre 0, at -2147483647 and 2147483647, and still fit.
    const struct
    {
        Args m_Extra;
    } cases[] = {
        {{"--size", "16384x16384"}},
        {{"--size", "268435456x1"}},
        {{"--size", "1x1", "--center", "2147483647,-2147483648"}},
        // Block -2147483648 is pixel 0 of a picture whose centre is 400 blocks right of it.
        {{"--center", "-2147483248,0"}},
        {{"--threads", "1024"}},
        {{"--size", "3x3", "--blocks-per-pixel", "2147483647"}},
    };
    for (const auto& testCase : cases)
    {
        // The extras follow a complete render line, so options they do not mention keep their
        // defaults; the case with only --center depends on the width of 800.
        Args args = {"render", "w.ini", "-o", "o.png"};
        args.insert(args.end(), testCase.m_Extra.begin(), testCase.m_Extra.end());
        const CommandLine parsed = parse(args);
        // The message is read only if the result is a usage error, since std::get on any other
        // alternative would throw while the failure text is being built.
        EXPECT_TRUE((commandOptions<RenderOptions>(parsed) != nullptr))
            << testCase.m_Extra.back() << ": "
            << (std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).m_Message : "");
    }
    // From -134217728 to -134216705 are 1024 columns, and 0 to 1023 are 1024 rows: together
    // 1048576 chunks, the most one dump may cover. The first column is also the lowest permitted
    // chunk coordinate, as -134217728 * 16 is -2147483648.
    const CommandLine dump = parse({"dump", "w.ini", "--chunks", "-134217728,0:-134216705,1023"});
    EXPECT_TRUE((commandOptions<DumpOptions>(dump) != nullptr));
}

// Joins the arguments for failure texts, each in its own brackets: {"serve", ""} becomes
// [serve][]. An empty list gives an empty string.
std::string shown(const Args& a_Args)
{
    std::string text;
    for (const std::string& arg : a_Args)
    {
        text += "[" + arg + "]";
    }
    return text;
}

TEST(CommandLineParserTest, ServeOptions)
{
    // Builds the expected options from the values that vary. The world file is fixed, so every row
    // has to name w.ini.
    const auto options = [](int a_Port, const char* a_Bind, int a_Threads, int a_Cache)
    {
        ServeOptions serve;
        serve.m_WorldIni = "w.ini";
        serve.m_Port = a_Port;
        serve.m_BindAddress = a_Bind;
        serve.m_Threads = a_Threads;
        serve.m_CacheMegabytes = a_Cache;
        return serve;
    };
    // The first row pins the defaults, the second the smallest accepted port, thread count and
    // cache size, the third the largest. The values just beyond these limits are in
    // RejectsBadServeAndTilesLines. The address ::1 shows that colons in a --bind value are left
    // alone.
    const struct
    {
        Args m_Args;
        ServeOptions m_Expected;
    } cases[] = {
        {{"serve", "w.ini"}, options(8080, "127.0.0.1", DefaultThreads, 256)},
        {{"serve", "--port", "0", "--bind", "0.0.0.0", "w.ini", "--threads", "1", "--cache-mb", "1"},
         options(0, "0.0.0.0", 1, 1)},
        {{"serve", "w.ini", "--port=65535", "--bind=::1", "--threads=1024", "--cache-mb=65536"},
         options(65535, "::1", 1024, 65536)},
    };
    for (const auto& testCase : cases)
    {
        const CommandLine parsed = parse(testCase.m_Args);
        ASSERT_TRUE((commandOptions<ServeOptions>(parsed) != nullptr)) << shown(testCase.m_Args);
        const auto& serve = (*commandOptions<ServeOptions>(parsed));
        // Compared field by field, so that a failure names the option that went wrong.
        EXPECT_EQ(serve.m_WorldIni, testCase.m_Expected.m_WorldIni) << shown(testCase.m_Args);
        EXPECT_EQ(serve.m_Port, testCase.m_Expected.m_Port) << shown(testCase.m_Args);
        EXPECT_EQ(serve.m_BindAddress, testCase.m_Expected.m_BindAddress) << shown(testCase.m_Args);
        EXPECT_EQ(serve.m_Threads, testCase.m_Expected.m_Threads) << shown(testCase.m_Args);
        EXPECT_EQ(serve.m_CacheMegabytes, testCase.m_Expected.m_CacheMegabytes) << shown(testCase.m_Args);
    }
}

TEST(CommandLineParserTest, TilesOptions)
{
    // The array holds the area in the order of the command line, X0, Z0, X1, Z1. World file and
    // output folder are fixed, so every row must use w.ini and site.
    const auto options =
        [](std::array<int, 4> a_Area, int a_MinZoom, int a_MaxZoom, int a_Shard, int a_Shards, int a_Threads)
    {
        TilesOptions tiles;
        tiles.m_WorldIni = "w.ini";
        tiles.m_OutputDir = "site";
        TilesRequest& request = tiles.m_Request;
        // Assigning one tuple of references to another copies the four numbers in order: first X,
        // first Z, last X, last Z. Changing the order on one side only would swap corners or axes.
        std::tie(request.m_Area.m_FirstX, request.m_Area.m_FirstZ, request.m_Area.m_LastX,
                 request.m_Area.m_LastZ) = std::tie(a_Area[0], a_Area[1], a_Area[2], a_Area[3]);
        request.m_MinZoom = a_MinZoom;
        request.m_MaxZoom = a_MaxZoom;
        request.m_ShardIndex = a_Shard;
        request.m_ShardCount = a_Shards;
        request.m_Threads = a_Threads;
        return tiles;
    };
    // Without --shard the request is shard 0 of 1, that is, all of the work. The other rows go to
    // the limits: zooms -8 and 3, an area over the whole int range, and a shard index one below
    // its count, with the count at 2147483647.
    const struct
    {
        Args m_Args;
        TilesOptions m_Expected;
    } cases[] = {
        {{"tiles", "w.ini", "-o", "site", "--area", "-5,-6:7,8", "--zoom", "-4:0"},
         options({-5, -6, 7, 8}, -4, 0, 0, 1, DefaultThreads)},
        {{"tiles", "--shard", "3/4", "--threads=1", "w.ini", "--output=site", "--area=3,3:3,3",
          "--zoom=-8:3"},
         options({3, 3, 3, 3}, -8, 3, 3, 4, 1)},
        {{"tiles", "w.ini", "--output", "site", "--area", "-2147483648,-2147483648:2147483647,2147483647",
          "--zoom", "3:3", "--shard", "2147483646/2147483647", "--threads", "1024"},
         options({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 3, 3, 2147483646, 2147483647, 1024)},
        {{"tiles", "w.ini", "-o", "site", "--area", "0,0:0,0", "--zoom", "-8:-8", "--shard", "0/1"},
         options({0, 0, 0, 0}, -8, -8, 0, 1, DefaultThreads)},
    };
    for (const auto& testCase : cases)
    {
        const CommandLine parsed = parse(testCase.m_Args);
        ASSERT_TRUE((commandOptions<TilesOptions>(parsed) != nullptr))
            << shown(testCase.m_Args) << ": "
            << (std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).m_Message : "");
        const auto& tiles = (*commandOptions<TilesOptions>(parsed));
        // Copies the fields to compare into a tuple, so one EXPECT_EQ covers them all and both
        // sides go through the same list. A field added to the request is checked only once it is
        // added here. The palette is checked in PaletteOfEveryCommandThatDraws.
        const auto fields = [](const TilesOptions& a_Tiles)
        {
            const TilesRequest& request = a_Tiles.m_Request;
            return std::make_tuple(a_Tiles.m_WorldIni, a_Tiles.m_OutputDir, request.m_Area.m_FirstX,
                                   request.m_Area.m_FirstZ, request.m_Area.m_LastX, request.m_Area.m_LastZ,
                                   request.m_MinZoom, request.m_MaxZoom, request.m_ShardIndex,
                                   request.m_ShardCount, request.m_Threads);
        };
        EXPECT_EQ(fields(tiles), fields(testCase.m_Expected)) << shown(testCase.m_Args);
    }
}

TEST(CommandLineParserTest, RejectsBadServeAndTilesLines)
{
    // A complete, valid line, so that what tilesWith() appends is the only reason for a rejection.
    const Args tiles = {"tiles", "w.ini", "-o", "site", "--area", "0,0:1,1", "--zoom", "0:0"};
    // Appends to a copy and leaves the base line as it is. It suits only options that the base
    // lacks: adding --zoom gives the error for a repeated option, which one row below uses on
    // purpose.
    const auto tilesWith = [&](const Args& a_Extra)
    {
        Args args = tiles;
        args.insert(args.end(), a_Extra.begin(), a_Extra.end());
        return args;
    };
    // As before, m_Message is a fragment of the expected text. In the row with the double dash,
    // --port counts as a plain argument, and since w.ini is already the world file it is one too
    // many.
    const struct
    {
        Args m_Args;
        std::optional<std::string> m_Command;
        const char* m_Message;
    } cases[] = {
        {{"serve"}, "serve", "no WORLD_INI file given"},
        {{"serve", "w.ini", "x.ini"}, "serve", "unexpected argument 'x.ini'"},
        {{"serve", "w.ini", "--area", "0,0:1,1"}, "serve", "unknown option '--area'"},
        {{"serve", "w.ini", "--port"}, "serve", "option '--port' needs a value"},
        {{"serve", "w.ini", "--", "--port"}, "serve", "unexpected argument '--port'"},
        {{"serve", "w.ini", "--port", "1", "--port=2"}, "serve", "option '--port' is given more than once"},
        {{"serve", "w.ini", "--port", "65536"},
         "serve",
         "--port expects a whole number from 0 to 65535, got '65536'"},
        {{"serve", "w.ini", "--port", "-1"}, "serve", "--port expects"},
        {{"serve", "w.ini", "--port", "80x"}, "serve", "--port expects"},
        {{"serve", "w.ini", "--port", ""}, "serve", "--port expects"},
        {{"serve", "w.ini", "--bind", ""}, "serve", "--bind expects an address"},
        {{"serve", "w.ini", "--threads", "0"}, "serve", "--threads expects a whole number from 1 to 1024"},
        {{"serve", "w.ini", "--threads", "1025"}, "serve", "--threads expects"},
        {{"serve", "w.ini", "--cache-mb", "0"},
         "serve",
         "--cache-mb expects a whole number of megabytes from 1 to 65536, got '0'"},
        {{"serve", "w.ini", "--cache-mb", "65537"}, "serve", "--cache-mb expects"},
        {{"serve", "w.ini", "--cache-mb", "1.5"}, "serve", "--cache-mb expects"},
        {{"tiles", "--area", "0,0:1,1", "--zoom", "0:0", "-o", "site"}, "tiles", "no WORLD_INI file given"},
        {{"tiles", "w.ini", "--area", "0,0:1,1", "--zoom", "0:0"}, "tiles", "no output folder given"},
        {{"tiles", "w.ini", "-o", "", "--area", "0,0:1,1", "--zoom", "0:0"}, "tiles", "no output folder"},
        {{"tiles", "w.ini", "-o", "site", "--zoom", "0:0"}, "tiles", "no area given"},
        {{"tiles", "w.ini", "-o", "site", "--area", "0,0:1,1"}, "tiles", "no zoom levels given"},
        {tilesWith({"--port", "80"}), "tiles", "unknown option '--port'"},
        {tilesWith({"--zoom", "1:1"}), "tiles", "option '--zoom' is given more than once"},
        {tilesWith({"--shard"}), "tiles", "option '--shard' needs a value"},
        {tilesWith({"--threads", "0"}), "tiles", "--threads expects"},
    };
    // Rows that share a command and differ in one value are generated. The second member points to
    // a string literal, so it stays valid however the vector grows.
    std::vector<std::pair<Args, const char*>> tilesCases;
    // Values of the wrong shape: too few or too many numbers, a wrong separator, a leading space,
    // or a number that does not fit an int. The line is written out without a valid --area, as a
    // second one would be reported as a repeat.
    for (const char* area :
         {"0,0", "0,0:1", "a,b:c,d", "0,0:1,1:2,2", "0,0;1,1", "3000000000,0:0,0", " 0,0:1,1"})
    {
        tilesCases.push_back({{"tiles", "w.ini", "-o", "d", "--zoom", "0:0", "--area", area},
                              "--area expects X0,Z0:X1,Z1 in whole blocks"});
    }
    // Well-formed numbers in the wrong order get a message of their own. The last value spans the
    // whole int range backwards.
    for (const char* area : {"1,0:0,0", "0,1:0,0", "2147483647,0:-2147483648,0"})
    {
        tilesCases.push_back({{"tiles", "w.ini", "-o", "d", "--zoom", "0:0", "--area", area},
                              "--area needs X0 <= X1 and Z0 <= Z1"});
    }
    // A single message covers wrong shape, levels outside -8..3 and a minimum above the maximum.
    // For example, 0:4 passes the upper end by one, -9:0 the lower end by one, and +1:2 fails on
    // its plus sign.
    for (const char* zoom : {"0", "-9:0", "0:4", "2:1", "0:1:2", "0,1", "+1:2", ""})
    {
        tilesCases.push_back({{"tiles", "w.ini", "-o", "d", "--area", "0,0:1,1", "--zoom", zoom},
                              "--zoom expects MIN:MAX, whole numbers with -8 <= MIN <= MAX <= 3"});
    }
    // The index counts from 0, so 4/4 is already one too high, and 0/0 fails because no index is
    // below a count of 0. These can use tilesWith(), as the base line has no --shard.
    for (const char* shard : {"0", "4/4", "5/4", "-1/4", "0/0", "1/-2", "a/b", "1/2/3", "0:1"})
    {
        tilesCases.push_back(
            {tilesWith({"--shard", shard}), "--shard expects I/N, whole numbers with 0 <= I < N"});
    }
    // A failed ASSERT_TRUE returns from this lambda only, so the remaining cases still run. The
    // macro needs a function that returns void, which is why the lambda gives nothing back.
    const auto check = [](const Args& a_Args, std::optional<std::string> a_Command, const char* a_Message)
    {
        const CommandLine parsed = parse(a_Args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << shown(a_Args);
        const auto& error = std::get<UsageError>(parsed);
        EXPECT_EQ(error.m_Command, a_Command) << shown(a_Args);
        EXPECT_NE(error.m_Message.find(a_Message), std::string::npos)
            << shown(a_Args) << ": " << error.m_Message;
    };
    for (const auto& testCase : cases)
    {
        check(testCase.m_Args, testCase.m_Command, testCase.m_Message);
    }
    for (const auto& [args, message] : tilesCases)
    {
        check(args, "tiles", message);
    }
}

TEST(CommandLineParserTest, ToolReportsUsageAndHelp)
{
    // A usage error ends with status 2 and writes only to the error stream; help ends with 0 and
    // writes only to the output. m_Err is the complete text, m_Out just the beginning. An error
    // tied to a command names it in the prefix and in the closing hint, while help with an unknown
    // topic points to the general help.
    const struct
    {
        Args m_Args;
        int m_Status;
        std::string m_Out;
        std::string m_Err;
    } cases[] = {
        {{"tiles", "w.ini", "-o", "d", "--area", "0,0:1,1", "--zoom", "4:4"},
         2,
         "",
         "biomemap tiles: --zoom expects MIN:MAX, whole numbers with -8 <= MIN <= MAX <= 3, such as -4:0, "
         "got "
         "'4:4'\nTry 'biomemap tiles --help'.\n"},
        {{"serve", "w.ini", "--cache-mb", "-1"},
         2,
         "",
         "biomemap serve: --cache-mb expects a whole number of megabytes from 1 to 65536, got '-1'\nTry "
         "'biomemap "
         "serve --help'.\n"},
        {{"help", "draw"},
         2,
         "",
         "biomemap: help expects one of the commands render, dump, biomes, serve, tiles, find, seeds, stats "
         "or compare\nTry "
         "'biomemap "
         "--help'.\n"},
        {{"serve", "--help"}, 0, "Usage: biomemap serve WORLD_INI [OPTIONS]\n", ""},
        {{"help", "tiles"},
         0,
         "Usage: biomemap tiles WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX\n",
         ""},
    };
    for (const auto& testCase : cases)
    {
        // New streams for each case, so no text from an earlier run can get into the comparison.
        std::ostringstream out;
        std::ostringstream err;
        const int status = BiomeMapTool(ToolStreams{out, err, false}, DefaultThreads).run(testCase.m_Args);
        EXPECT_EQ(status, testCase.m_Status) << shown(testCase.m_Args);
        EXPECT_EQ(err.str(), testCase.m_Err) << shown(testCase.m_Args);
        // Only the start is compared, which leaves the rest of the help free to change. An empty
        // expectation matches any output here, so the next check is needed to prove that nothing
        // was written.
        EXPECT_EQ(out.str().substr(0, testCase.m_Out.size()), testCase.m_Out) << shown(testCase.m_Args);
        EXPECT_EQ(out.str().empty(), testCase.m_Out.empty()) << shown(testCase.m_Args);
    }
}

} // namespace

namespace
{

// Walks the real table, so a newly added command is covered without editing the loop. Only the
// name list after it is written out by hand.
TEST(CommandLineParserTest, EveryCommandOfTheTableIsListedAndHasItsHelp)
{
    const std::string toolHelp = helpText(std::nullopt, DefaultThreads);
    for (const CommandDescriptor* command : commandTable())
    {
        const std::string name = command->m_Name;
        // The spaces on both sides tie the match to a separate word set off like a list entry, so
        // a longer word containing the name does not count.
        EXPECT_NE(toolHelp.find("  " + name + " "), std::string::npos) << name;
        EXPECT_NE(toolHelp.find(command->m_Summary), std::string::npos) << name;
        // rfind() with position 0 can match only at the very start, so this tests that the help
        // begins with the usage line of the command.
        EXPECT_EQ(helpText(name, DefaultThreads).rfind("Usage: biomemap " + name, 0), 0u) << name;
        // Compares addresses: the lookup has to return the same descriptor that the table holds,
        // not an equal copy.
        EXPECT_EQ(findCommand(name), command);
        // No required arguments are given, so this also shows that help is answered before they
        // are demanded.
        const CommandLine parsed = parse({name, "--help"});
        ASSERT_TRUE(std::holds_alternative<HelpRequest>(parsed)) << name;
        EXPECT_EQ(std::get<HelpRequest>(parsed).m_Command, name);
    }
    // Fixes the wording and the order of the list. A command added to the table changes this text
    // and the message expected for "help draw" in ToolReportsUsageAndHelp.
    EXPECT_EQ(commandNameList(), "render, dump, biomes, serve, tiles, find, seeds, stats or compare");
    EXPECT_EQ(findCommand("draw"), nullptr);
}

TEST(CommandLineParserTest, EveryHelpFitsEightyColumns)
{
    // A machine with many threads writes the widest default ("all hardware threads, 1024 here").
    std::vector<std::optional<std::string>> topics = {std::nullopt};
    // Adds each command after the empty topic, which stands for the general help, so new commands
    // are measured as well.
    for (const CommandDescriptor* command : commandTable())
    {
        topics.emplace_back(command->m_Name);
    }
    for (const std::optional<std::string>& topic : topics)
    {
        // 1024 is the highest value --threads accepts and, with four digits, as wide as that
        // number can get.
        std::istringstream help(helpText(topic, 1024));
        // getline() drops the line break, so it does not count towards the 80 characters.
        for (std::string line; std::getline(help, line);)
        {
            EXPECT_LE(line.size(), 80u) << topic.value_or("biomemap") << ": " << line;
        }
    }
}

} // namespace
