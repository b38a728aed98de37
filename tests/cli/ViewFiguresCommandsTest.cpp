// biomemap stats and biomemap compare in-process: their formats, the same for every thread count,
// the difference picture, their exit statuses and their messages.

#include "support/TempDirectory.h"
#include "support/ToolTesting.h"

#include "InProcessTool.h"

#include "cli/BiomeMapTool.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Text that does not parse as a JSON object gives an empty object, whose missing figures read as
// 0, so bad output shows up as failed checks in the callers.
QJsonObject jsonOf(const std::string& a_Text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(a_Text)).object();
}

const std::string MultiStep = examplePath("multistepmap");
const std::string TwoLevel = examplePath("twolevel");

TEST(StatsCommandTest, FormatsAgreeAndThreadsDoNotMatter)
{
    // 300 x 200 pixels make the 60000 columns expected below. At 8 blocks per pixel each column
    // stands for 8 x 8 = 64 blocks.
    const std::vector<std::string> view = {
        MultiStep, "--size", "300x200", "--center", "-5000,700", "--blocks-per-pixel", "8"};
    const auto run = [&](const std::string& a_Format, const std::string& a_Threads)
    {
        std::vector<std::string> args = {"stats"};
        args.insert(args.end(), view.begin(), view.end());
        args.insert(args.end(), {"--format", a_Format, "--threads", a_Threads});
        return runInProcess(args);
    };
    const ToolOutput json = run("json", "1");
    ASSERT_EQ(json.m_Status, 0) << json.m_Err;
    EXPECT_EQ(json.m_Err, "");
    // The run on one thread is the reference; the others must match it byte for byte, so the order
    // of the biomes may not depend on the threads either.
    for (const char* threads : {"3", "16"})
    {
        EXPECT_EQ(run("json", threads).m_Out, json.m_Out) << threads;
    }
    const QJsonObject figures = jsonOf(json.m_Out);
    EXPECT_EQ(figures["columns"].toInt(), 60000);
    EXPECT_EQ(figures["width"].toInt(), 300);
    EXPECT_EQ(figures["height"].toInt(), 200);
    EXPECT_EQ(figures["blocks_per_pixel"].toInt(), 8);
    const QJsonArray biomes = figures["biomes"].toArray();
    // With a single biome every share would be 1 and the sums would hold trivially, so the view
    // must show at least two.
    ASSERT_GT(biomes.size(), 1);

    // The CSV holds the same figures, line for line; the text gives areas in blocks.
    const ToolOutput csv = run("csv", "4");
    ASSERT_EQ(csv.m_Status, 0);
    std::istringstream lines(csv.m_Out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "id,name,columns,share,patches,largest_patch");
    int total = 0;
    for (const QJsonValue& value : biomes)
    {
        const QJsonObject biome = value.toObject();
        ASSERT_TRUE(std::getline(lines, line));
        // Only the first three fields are compared as text. The share is left out, since its
        // digits may be written differently in the two formats.
        const std::string expected = std::to_string(biome["id"].toInt()) + "," +
                                     biome["name"].toString().toStdString() + "," +
                                     std::to_string(biome["columns"].toInt()) + ",";
        // Searching backwards from position 0 can match only at the start of the line, so this
        // asks whether the line begins with the expected fields.
        EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
        // The share is a fraction of the whole picture, not a percentage: 15000 columns would give
        // 0.25.
        EXPECT_DOUBLE_EQ(biome["share"].toDouble(), biome["columns"].toInt() / 60000.0);
        EXPECT_LE(biome["largest_patch"].toInt(), biome["columns"].toInt());
        EXPECT_GE(biome["patches"].toInt(), 1);
        total += biome["columns"].toInt();
    }
    // The CSV must end where the JSON array does; a further line would be a biome that the JSON
    // lacks.
    EXPECT_FALSE(std::getline(lines, line));
    // The biomes together account for the whole picture, so no column is dropped or counted twice
    // where the threads' parts meet.
    EXPECT_EQ(total, 60000);

    const ToolOutput text = run("text", "2");
    ASSERT_EQ(text.m_Status, 0);
    // The area is 60000 columns x 64 blocks = 3840000. Only the heading is compared; the lines
    // after it are free to change.
    EXPECT_EQ(text.m_Out.rfind("300x200 pixels at 8 blocks per pixel: 60000 columns, 3840000 blocks, " +
                                   std::to_string(biomes.size()) + " biomes\n",
                               0),
              0u)
        << text.m_Out;
}

TEST(ViewFiguresCommandsTest, BadInputGetsAMessageAndItsStatus)
{
    cTempDirectory folder;
    const std::string picture = folder.FilePath("diff.png");
    // Each case gives the arguments, the exit status and the whole error text. The sizes sit close
    // to the limits: 131072 x 131072 is exactly 17179869184 pixels, so one more pixel of width is
    // refused. 1000001x1 is far below the pixel limit for compare and is refused only for its
    // width as a PNG. The cases that the command line's own rules refuse end with the hint to try
    // --help; the PNG width and the output naming a world file do not.
    const struct
    {
        std::vector<std::string> m_Args;
        int m_Status;
        // A string that owns its text, because the last case joins a path into its message; a
        // pointer into that temporary would dangle.
        std::string m_Err;
    } cases[] = {
        {{"stats", MultiStep, "--size", "0x4"},
         2,
         "biomemap stats: the picture must be at least 1 pixel wide and high, got 0x4\nTry 'biomemap stats "
         "--help'.\n"},
        {{"stats", MultiStep, "--size", "131073x131072"},
         2,
         "biomemap stats: a picture of 131073x131072 pixels is too large; at most 17179869184 pixels are "
         "allowed\nTry 'biomemap stats --help'.\n"},
        {{"stats", MultiStep, "--center", "2147483647,0", "--size", "4x4"},
         2,
         "biomemap stats: the picture would reach block coordinate 2147483648, outside the world's range "
         "-2147483648..2147483647; choose a smaller size, centre or --blocks-per-pixel\nTry 'biomemap stats "
         "--help'.\n"},
        {{"stats", MultiStep, "--format", "xml"},
         2,
         "biomemap stats: --format expects text, json or csv, got 'xml'\nTry 'biomemap stats --help'.\n"},
        {{"stats"}, 2, "biomemap stats: no WORLD_INI file given\nTry 'biomemap stats --help'.\n"},
        {{"compare", MultiStep},
         2,
         "biomemap compare: no B_INI file given\nTry 'biomemap compare --help'.\n"},
        {{"compare", MultiStep, TwoLevel, "--size", "65536x65536", "-o", picture},
         2,
         "biomemap compare: a picture of 65536x65536 pixels is too large; at most 268435456 pixels are "
         "allowed\n"
         "Try 'biomemap compare --help'.\n"},
        {{"compare", MultiStep, TwoLevel, "--size", "1000001x1", "-o", picture},
         2,
         "biomemap compare: a picture of 1000001x1 pixels cannot be written: a PNG file written here is at "
         "most 1000000 pixels wide and high\n"},
        {{"compare", MultiStep, TwoLevel, "--format", "csv"},
         2,
         "biomemap compare: --format expects text or json, got 'csv'\nTry 'biomemap compare --help'.\n"},
        {{"compare", MultiStep, TwoLevel, "-o", MultiStep},
         2,
         "biomemap compare: the output '" + MultiStep + "' is the world file itself; choose another name\n"},
    };
    for (const auto& testCase : cases)
    {
        const ToolOutput output = runInProcess(testCase.m_Args);
        EXPECT_EQ(output.m_Status, testCase.m_Status) << testCase.m_Args.back();
        EXPECT_EQ(output.m_Err, testCase.m_Err) << testCase.m_Args.back();
        EXPECT_EQ(output.m_Out, "");
        // Checked after every case, also those that never name the picture, so a refused command
        // cannot leave one behind for a later case to hide.
        EXPECT_FALSE(std::filesystem::exists(picture));
    }
}

TEST(ViewFiguresCommandsTest, AnUnreadableWorldFailsAsRenderDoesAndWritesNothing)
{
    cTempDirectory folder;
    const std::string missing = folder.FilePath("missing.ini");
    const std::string picture = folder.FilePath("diff.png");
    const ToolOutput render = runInProcess({"render", missing, "-o", folder.FilePath("map.png")});
    ASSERT_EQ(render.m_Status, 1);
    // The reason is kept from the first colon on, the colon included, so that putting another
    // command's name before it gives that command's whole message. If render printed no colon,
    // substr would throw and the test would fail here.
    const std::string reason = render.m_Err.substr(render.m_Err.find(':'));
    // The missing world is tried in both places of compare, so that a good first world does not
    // hide a failure of the second.
    const struct
    {
        std::vector<std::string> m_Args;
        const char* m_Command;
    } cases[] = {
        {{"stats", missing}, "stats"},
        {{"compare", missing, TwoLevel, "-o", picture}, "compare"},
        {{"compare", TwoLevel, missing, "-o", picture}, "compare"},
    };
    for (const auto& testCase : cases)
    {
        const ToolOutput output = runInProcess(testCase.m_Args);
        EXPECT_EQ(output.m_Status, 1);
        EXPECT_EQ(output.m_Err, "biomemap " + std::string(testCase.m_Command) + reason);
        EXPECT_EQ(output.m_Out, "");
        // The folder must be quite empty: no picture, no map from the render above and no file
        // made in place of the missing world.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }
}

TEST(CompareCommandTest, AWorldAgainstItselfIsTheRenderFaded)
{
    cTempDirectory folder;
    // Render and compare get the same view, as their pictures are compared pixel by pixel.
    const std::vector<std::string> view = {"--size", "97x61", "--center", "300,-40", "--blocks-per-pixel",
                                           "2"};
    std::vector<std::string> render = {"render", TwoLevel, "-o", folder.FilePath("map.png")};
    render.insert(render.end(), view.begin(), view.end());
    ASSERT_EQ(runInProcess(render).m_Status, 0);
    std::vector<std::string> compare = {"compare",  TwoLevel, TwoLevel, "-o", folder.FilePath("diff.png"),
                                        "--format", "json"};
    compare.insert(compare.end(), view.begin(), view.end());
    const ToolOutput output = runInProcess(compare);
    ASSERT_EQ(output.m_Status, 0) << output.m_Err;
    const QJsonObject figures = jsonOf(output.m_Out);
    EXPECT_EQ(figures["columns"].toInt(), 97 * 61);
    EXPECT_EQ(figures["changed"].toInt(), 0);
    // Equal worlds have no changed column, so not even a transition from a biome to itself may be
    // listed.
    EXPECT_EQ(figures["transitions"].toArray().size(), 0);

    const QImage map(QString::fromStdString(folder.FilePath("map.png")));
    const QImage diff(QString::fromStdString(folder.FilePath("diff.png")));
    // The loops below use the map's size to read both pictures, so a difference in size has to
    // stop the test first.
    ASSERT_EQ(diff.size(), map.size());
    for (int y = 0; y < map.height(); ++y)
    {
        for (int x = 0; x < map.width(); ++x)
        {
            const QColor colour = map.pixelColor(x, y);
            // Each channel is moved half way to white and rounded down: 0 becomes 127, 100 becomes
            // 177 and 255 stays 255.
            const QColor faded((colour.red() + 255) >> 1, (colour.green() + 255) >> 1,
                               (colour.blue() + 255) >> 1);
            // Stops at the first wrong pixel; otherwise a wrong fade could report all 5917 of
            // them.
            ASSERT_EQ(diff.pixelColor(x, y), faded) << x << "," << y;
        }
    }
}

TEST(CompareCommandTest, TwoWorldsCountEveryColumnOnceOnEveryThreadCount)
{
    // Only the thread count varies between runs, so the two outputs can be compared as whole
    // texts.
    const auto run = [&](const std::string& a_Threads)
    {
        return runInProcess({"compare", MultiStep, TwoLevel, "--size", "150x90", "--blocks-per-pixel", "16",
                             "--format", "json", "--threads", a_Threads});
    };
    const ToolOutput single = run("1");
    ASSERT_EQ(single.m_Status, 0) << single.m_Err;
    EXPECT_EQ(run("7").m_Out, single.m_Out);
    const QJsonObject figures = jsonOf(single.m_Out);
    int columnsA = 0;
    int columnsB = 0;
    // A biome's entry carries its count in each world. The two sums are taken apart, since each
    // world alone must fill all 150 x 90 = 13500 columns.
    for (const QJsonValue& value : figures["biomes"].toArray())
    {
        columnsA += value.toObject()["columns_a"].toInt();
        columnsB += value.toObject()["columns_b"].toInt();
    }
    EXPECT_EQ(columnsA, 150 * 90);
    EXPECT_EQ(columnsB, 150 * 90);
    int changed = 0;
    const QJsonArray transitions = figures["transitions"].toArray();
    // The list holds at most 20 transitions, so with more kinds of change than that their columns
    // add up to less than the changed total. That is why the sum is checked only as an upper bound
    // below.
    EXPECT_LE(transitions.size(), 20);
    for (const QJsonValue& value : transitions)
    {
        EXPECT_NE(value.toObject()["from"].toInt(), value.toObject()["to"].toInt());
        changed += value.toObject()["columns"].toInt();
    }
    EXPECT_LE(changed, figures["changed"].toInt());
    // Without a changed column the checks on the transitions would pass on an empty list.
    EXPECT_GT(figures["changed"].toInt(), 0);
    EXPECT_DOUBLE_EQ(figures["changed_share"].toDouble(), figures["changed"].toInt() / 13500.0);
}

} // namespace
