/*
 * Passes argument lists to parseCommandLine through one helper and checks which alternative of the
 * returned CommandLine variant comes back: the options of a command, a help or version request, or
 * a usage error. Accepted lines are checked field by field, including defaults for options left
 * out. Rejected lines run from a table that pairs the arguments with the command blamed and a
 * fragment of the message. A last table sits on the limits that the rejecting table steps just
 * over, so the two must change together when a limit does.
 */
#include "tools/CommandLineParser.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

// Passed in by the caller, so the expected thread count does not depend on the machine. It differs
// from the 2 that the explicit --threads case uses, which keeps the two sources apart.
constexpr int DefaultThreads = 7;

using Args = std::vector<std::string>;

CommandLine parse(const Args& a_Args)
{
    return parseCommandLine(a_Args, DefaultThreads);
}

TEST(CommandLineParserTest, RenderDefaults)
{
    const CommandLine parsed = parse({"render", "world.ini", "-o", "out.png"});
    // std::get throws on the wrong alternative, so the type is asserted first and a usage error
    // ends the test here.
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
    const auto& render = std::get<RenderOptions>(parsed);
    EXPECT_EQ(render.m_WorldIni, "world.ini");
    EXPECT_EQ(render.m_Output, "out.png");
    EXPECT_EQ(render.m_View.m_Width, 800);
    EXPECT_EQ(render.m_View.m_Height, 600);
    EXPECT_EQ(render.m_View.m_CentreX, 0);
    EXPECT_EQ(render.m_View.m_CentreZ, 0);
    EXPECT_EQ(render.m_View.m_BlocksPerPixel, 1);
    EXPECT_EQ(render.m_Threads, DefaultThreads);
}

TEST(CommandLineParserTest, RenderOptionsInBothSpellings)
{
    // Both rows must give the same result. The first passes values as separate arguments, with
    // -5,12 starting like an option, and has the file between options; the second joins each value
    // with = and puts the file last.
    for (const Args& args : {Args{"render", "--size", "31x17", "--center", "-5,12", "w.ini",
                                  "--blocks-per-pixel", "3", "--threads", "2", "--output", "o.png"},
                             Args{"render", "--size=31x17", "--center=-5,12", "--blocks-per-pixel=3",
                                  "--threads=2", "--output=o.png", "w.ini"}})
    {
        const CommandLine parsed = parse(args);
        ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
        const auto& render = std::get<RenderOptions>(parsed);
        EXPECT_EQ(render.m_WorldIni, "w.ini");
        EXPECT_EQ(render.m_Output, "o.png");
        EXPECT_EQ(render.m_View.m_Width, 31);
        EXPECT_EQ(render.m_View.m_Height, 17);
        EXPECT_EQ(render.m_View.m_CentreX, -5);
        EXPECT_EQ(render.m_View.m_CentreZ, 12);
        EXPECT_EQ(render.m_View.m_BlocksPerPixel, 3);
        EXPECT_EQ(render.m_Threads, 2);
    }
}

TEST(CommandLineParserTest, DoubleDashEndsOptions)
{
    // After -- an argument that looks like an option is taken as the file name, so --help does not
    // ask for help here.
    const CommandLine parsed = parse({"render", "-o", "o.png", "--", "--help"});
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
    EXPECT_EQ(std::get<RenderOptions>(parsed).m_WorldIni, "--help");
}

TEST(CommandLineParserTest, DumpOptions)
{
    // The range starts with a minus sign yet is taken as the value of --chunks. The colon splits
    // it into the first corner -3,-2 and the last corner 4,5.
    const CommandLine parsed =
        parse({"dump", "w.ini", "--chunks", "-3,-2:4,5", "--format", "json", "-o", "d.json"});
    ASSERT_TRUE(std::holds_alternative<DumpOptions>(parsed));
    const auto& dump = std::get<DumpOptions>(parsed);
    EXPECT_EQ(dump.m_WorldIni, "w.ini");
    EXPECT_EQ(dump.m_Chunks.m_FirstX, -3);
    EXPECT_EQ(dump.m_Chunks.m_FirstZ, -2);
    EXPECT_EQ(dump.m_Chunks.m_LastX, 4);
    EXPECT_EQ(dump.m_Chunks.m_LastZ, 5);
    EXPECT_EQ(dump.m_Format, DumpFormat::Json);
    EXPECT_EQ(dump.m_Output, "d.json");

    // Equal corners are valid and cover one chunk, because both ends of a range are included.
    const CommandLine defaults = parse({"dump", "w.ini", "--chunks", "0,0:0,0"});
    ASSERT_TRUE(std::holds_alternative<DumpOptions>(defaults));
    EXPECT_EQ(std::get<DumpOptions>(defaults).m_Format, DumpFormat::Text);
    // An empty m_Output stands for an -o that was not given. An explicit empty path is rejected,
    // so the two cannot be confused.
    EXPECT_EQ(std::get<DumpOptions>(defaults).m_Output, "");
}

TEST(CommandLineParserTest, HelpAndVersion)
{
    const struct
    {
        Args m_Args;
        // Empty for general help, otherwise the command whose help is wanted, whether it was named
        // after help or followed by the help option.
        std::optional<ToolCommand> m_Topic;
    } cases[] = {
        {{"--help"}, std::nullopt},
        {{"-h"}, std::nullopt},
        {{"help"}, std::nullopt},
        {{"help", "dump"}, ToolCommand::Dump},
        {{"render", "--help"}, ToolCommand::Render},
        // Help wins over arguments that would be rejected.
        {{"dump", "--bogus", "-h"}, ToolCommand::Dump},
        {{"biomes", "extra", "--help"}, ToolCommand::Biomes},
    };
    for (const auto& testCase : cases)
    {
        const CommandLine parsed = parse(testCase.m_Args);
        // The last argument labels the failure, so each row here needs at least one; back() on an
        // empty list is undefined.
        ASSERT_TRUE(std::holds_alternative<HelpRequest>(parsed)) << testCase.m_Args.back();
        EXPECT_EQ(std::get<HelpRequest>(parsed).m_Command, testCase.m_Topic) << testCase.m_Args.back();
    }
    EXPECT_TRUE(std::holds_alternative<VersionRequest>(parse({"--version"})));
    EXPECT_TRUE(std::holds_alternative<BiomesOptions>(parse({"biomes"})));
}

TEST(CommandLineParserTest, RejectsBadCommandLines)
{
    // 16384 is the side of the largest square picture: its square is 268435456 pixels, the limit.
    // The row that uses it makes the height one pixel larger, which gives 268451840.
    const std::string bigSide = std::to_string(1 << 14);
    // Numbers beyond a signed 32-bit int, such as 99999999999 or 3000000000, are reported as bad
    // syntax, not as too large. Two sides of 2147483647 must be multiplied in more than 32 bits:
    // their product is 1 modulo 2^32 and would pass as a tiny picture. The pixel limit does not
    // depend on the scale, so 65536x4097, which is 268500992 pixels, also fails at 16 blocks per
    // pixel.
    const struct
    {
        // The range 0,0:1024,1023 counts both ends: 1025 x 1024 is 1049600 chunks, just over the
        // limit of 1048576. The range from -2147483648 to 2147483647 exceeds that limit too, but
        // the message must be about the coordinates, so these take precedence over the count.
        Args m_Args;
        // The command the error is reported for; empty when none was recognised, as with draw, an
        // option in its place, or help followed by an unknown name.
        std::optional<ToolCommand> m_Command;
        // A fragment that the message must contain. The block coordinates follow from the default
        // 800x600 view, which reaches from 400 blocks before its centre to 399 after it in X and
        // starts 300 before it in Z: 2147483647 + 399 is 2147484046, and -2147483648 - 300 is
        // -2147483948. Both lie outside a 32-bit int, so the sums need a wider type.
        const char* m_Message;
    } cases[] = {
        {{}, std::nullopt, "no command given"},
        {{"draw"}, std::nullopt, "unknown command 'draw'"},
        {{"--frobnicate"}, std::nullopt, "unknown option '--frobnicate'"},
        {{"help", "draw"}, std::nullopt, "help expects one of"},
        // Positional arguments and options.
        {{"render", "-o", "o.png"}, ToolCommand::Render, "no WORLD_INI file given"},
        {{"render", "a.ini", "b.ini", "-o", "o.png"}, ToolCommand::Render, "unexpected argument 'b.ini'"},
        {{"render", "", "-o", "o.png"}, ToolCommand::Render, "the WORLD_INI path is empty"},
        {{"render", "w.ini"}, ToolCommand::Render, "no output file given"},
        {{"render", "w.ini", "-o"}, ToolCommand::Render, "option '-o' needs a value"},
        {{"render", "w.ini", "-o", ""}, ToolCommand::Render, "no output file given"},
        {{"render", "w.ini", "-o", "o.png", "--zoom", "2"}, ToolCommand::Render, "unknown option '--zoom'"},
        {{"render", "w.ini", "-o", "o.png", "--size", "8x8", "--size=9x9"},
         ToolCommand::Render,
         "option '--size' is given more than once"},
        {{"render", "w.ini", "-o", "a.png", "--output", "b.png"},
         ToolCommand::Render,
         "option '--output' is given more than once"},
        // --size
        {{"render", "w.ini", "-o", "o.png", "--size", "800"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "800x"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "800x600x2"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "800X600"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", " 800x600"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "+800x600"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "99999999999x1"},
         ToolCommand::Render,
         "--size expects WIDTHxHEIGHT"},
        {{"render", "w.ini", "-o", "o.png", "--size", "0x600"}, ToolCommand::Render, "at least 1 pixel"},
        {{"render", "w.ini", "-o", "o.png", "--size", "-4x600"}, ToolCommand::Render, "at least 1 pixel"},
        {{"render", "w.ini", "-o", "o.png", "--size", bigSide + "x" + std::to_string((1 << 14) + 1)},
         ToolCommand::Render,
         "is too large; at most 268435456 pixels"},
        {{"render", "w.ini", "-o", "o.png", "--size", "2147483647x2147483647"},
         ToolCommand::Render,
         "is too large"},
        // --center
        {{"render", "w.ini", "-o", "o.png", "--center", "5"}, ToolCommand::Render, "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "1,2,3"},
         ToolCommand::Render,
         "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "a,b"}, ToolCommand::Render, "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "1, 2"}, ToolCommand::Render, "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "1.5,2"},
         ToolCommand::Render,
         "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "3000000000,0"},
         ToolCommand::Render,
         "--center expects X,Z"},
        {{"render", "w.ini", "-o", "o.png", "--center", "2147483647,0"},
         ToolCommand::Render,
         "reach block coordinate 2147484046"},
        {{"render", "w.ini", "-o", "o.png", "--center", "0,-2147483648"},
         ToolCommand::Render,
         "reach block coordinate -2147483948"},
        // --blocks-per-pixel
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "0"},
         ToolCommand::Render,
         "--blocks-per-pixel expects a whole number of at least 1"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "-2"},
         ToolCommand::Render,
         "--blocks-per-pixel expects"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "1.5"},
         ToolCommand::Render,
         "--blocks-per-pixel expects"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "16", "--size", "65536x4097"},
         ToolCommand::Render,
         "is too large"},
        {{"render", "w.ini", "-o", "o.png", "--blocks-per-pixel", "2147483647"},
         ToolCommand::Render,
         "reach block coordinate"},
        // --threads
        {{"render", "w.ini", "-o", "o.png", "--threads", "0"},
         ToolCommand::Render,
         "--threads expects a whole number from 1 to 1024, got '0'"},
        {{"render", "w.ini", "-o", "o.png", "--threads", "-3"}, ToolCommand::Render, "--threads expects"},
        {{"render", "w.ini", "-o", "o.png", "--threads", "4x"}, ToolCommand::Render, "--threads expects"},
        {{"render", "w.ini", "-o", "o.png", "--threads", "1025"}, ToolCommand::Render, "--threads expects"},
        // dump
        {{"dump", "w.ini"}, ToolCommand::Dump, "no chunk range given"},
        {{"dump", "w.ini", "--chunks", "0,0"}, ToolCommand::Dump, "--chunks expects X0,Z0:X1,Z1"},
        {{"dump", "w.ini", "--chunks", "0,0:1"}, ToolCommand::Dump, "--chunks expects X0,Z0:X1,Z1"},
        {{"dump", "w.ini", "--chunks", "0,0:1,1:2,2"}, ToolCommand::Dump, "--chunks expects X0,Z0:X1,Z1"},
        {{"dump", "w.ini", "--chunks", "1,0:0,0"}, ToolCommand::Dump, "needs X0 <= X1 and Z0 <= Z1"},
        {{"dump", "w.ini", "--chunks", "0,1:0,0"}, ToolCommand::Dump, "needs X0 <= X1 and Z0 <= Z1"},
        {{"dump", "w.ini", "--chunks", "0,0:1024,1023"},
         ToolCommand::Dump,
         "covers 1049600 chunks; one dump covers at most 1048576"},
        {{"dump", "w.ini", "--chunks", "-2147483648,0:2147483647,0"},
         ToolCommand::Dump,
         "coordinates must lie in -134217728..134217727"},
        {{"dump", "w.ini", "--chunks", "134217727,0:134217728,0"}, ToolCommand::Dump, "coordinates must lie"},
        {{"dump", "w.ini", "--chunks", "0,0:0,0", "--format", "xml"},
         ToolCommand::Dump,
         "--format expects text, csv or json, got 'xml'"},
        {{"dump", "w.ini", "--chunks", "0,0:0,0", "--threads", "2"},
         ToolCommand::Dump,
         "unknown option '--threads'"},
        {{"dump", "w.ini", "--chunks", "0,0:0,0", "-o", ""}, ToolCommand::Dump, "the output path is empty"},
        {{"biomes", "extra"}, ToolCommand::Biomes, "unexpected argument 'extra'"},
    };
    for (const auto& testCase : cases)
    {
        // Brackets keep empty arguments and leading spaces visible, as in [render][][-o][o.png].
        // The first row has no arguments at all, so its last one could not serve as the label.
        std::string shown;
        for (const std::string& arg : testCase.m_Args)
        {
            shown += "[" + arg + "]";
        }
        const CommandLine parsed = parse(testCase.m_Args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << shown;
        const auto& error = std::get<UsageError>(parsed);
        EXPECT_EQ(error.m_Command, testCase.m_Command) << shown;
        EXPECT_NE(error.m_Message.find(testCase.m_Message), std::string::npos)
            << shown << ": " << error.m_Message;
    }
}

TEST(CommandLineParserTest, AcceptsLimitsExactly)
{
    // A 1x1 picture holds just the centre, so both extremes of the int range are allowed there. At
    // 3x3 and 2147483647 blocks per pixel, the pixels start at -2147483647, 0 and 2147483647. That
    // is accepted although the last pixel extends past the range, so the limit applies to where
    // pixels start.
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
        // Built afresh for every row, since the extra options are appended and a repeated option
        // would be rejected.
        Args args = {"render", "w.ini", "-o", "o.png"};
        args.insert(args.end(), testCase.m_Extra.begin(), testCase.m_Extra.end());
        const CommandLine parsed = parse(args);
        EXPECT_TRUE(std::holds_alternative<RenderOptions>(parsed))
            << testCase.m_Extra.back() << ": "
            << (std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).m_Message : "");
    }
    // Columns -134217728 to -134216705 and rows 0 to 1023 are 1024 each: exactly 1048576 chunks,
    // starting at the lowest column allowed.
    const CommandLine dump = parse({"dump", "w.ini", "--chunks", "-134217728,0:-134216705,1023"});
    EXPECT_TRUE(std::holds_alternative<DumpOptions>(dump));
}

} // namespace
