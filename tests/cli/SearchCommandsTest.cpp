// biomemap find and biomemap seeds in-process: their output, the same for every thread count and
// shard split, their exit statuses and their usage errors.

#include "support/ToolTesting.h"

#include "cli/BiomeMapTool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

// Each test builds an argument list, passes it to runInProcess and compares the returned status
// and both captured streams with what is expected. Status 0 stands for a run with results, 1 for a
// run that finds nothing or cannot read its seed list, and 2 for a refused command line. Runs that
// should agree start from one base list and add options to copies of it, so they differ in nothing
// else. Where no outside value exists, one run is the reference for the others: one thread for
// many, the whole range for its shards, text for JSON.
struct ToolOutput
{
    int m_Status;
    std::string m_Out;
    std::string m_Err;
};

// Runs the tool on two default threads, with a_Input as its standard input. Without a_Input,
// standard input is empty, so a command that reads it meets the end at once instead of waiting for
// a keyboard.
ToolOutput runInProcess(std::vector<std::string> a_Args, const std::string& a_Input = {})
{
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(a_Input);
    const int status = BiomeMapTool(ToolStreams{out, err, false, &in}, 2).run(a_Args);
    return ToolOutput{status, out.str(), err.str()};
}

// Splits at '\n' and drops it. A final newline adds no empty entry and empty text gives an empty
// vector, so size() counts the result lines. Blank lines in the middle stay as empty strings, and
// a '\r' would stay on its line.
std::vector<std::string> lines(const std::string& a_Text)
{
    std::vector<std::string> result;
    std::istringstream stream(a_Text);
    for (std::string line; std::getline(stream, line);)
    {
        result.push_back(line);
    }
    return result;
}

// Built during static initialization, before any test runs, so examplePath must not depend on
// another file's globals being ready.
const std::string MultiStep = examplePath("multistepmap");

TEST(FindCommandTest, WritesTheSameResultsOnEveryThreadCount)
{
    // Biomes are given once by name in lower case and once by number. The value of --from starts
    // with a minus sign and must still be read as a value, not as an option.
    const std::vector<std::string> find = {
        "find", MultiStep, "mushroomisland,15", "--count", "3", "--min-gap", "400", "--step",
        "2",    "--from",  "-100,250"};
    // The base list leaves out --threads and --format because the runs add them; an option such as
    // --count is refused when it is given twice.
    std::vector<std::string> oneThread = find;
    oneThread.insert(oneThread.end(), {"--threads", "1"});
    const ToolOutput single = runInProcess(oneThread);
    ASSERT_EQ(single.m_Status, 0) << single.m_Err;
    EXPECT_EQ(single.m_Err, "");
    const std::vector<std::string> results = lines(single.m_Out);
    // Has to stop the test on failure, because the JSON loop below indexes results up to 2.
    ASSERT_EQ(results.size(), 3u);
    for (const std::string& line : results)
    {
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        // Both requested biomes have names that begin with Mushroom.
        EXPECT_TRUE(line.rfind("Mushroom", 0) == 0) << line;
        EXPECT_NE(line.find(" blocks away (chunk "), std::string::npos) << line;
    }
    std::vector<std::string> manyThreads = find;
    manyThreads.insert(manyThreads.end(), {"--threads", "6"});
    EXPECT_EQ(runInProcess(manyThreads).m_Out, single.m_Out);

    std::vector<std::string> json = oneThread;
    json.insert(json.end(), {"--format", "json"});
    const ToolOutput jsonOutput = runInProcess(json);
    ASSERT_EQ(jsonOutput.m_Status, 0);
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(jsonOutput.m_Out)).object();
    EXPECT_TRUE(document["complete"].toBool());
    const QJsonArray found = document["results"].toArray();
    ASSERT_EQ(found.size(), 3);
    for (int k = 0; k < 3; ++k)
    {
        const QJsonObject result = found[k].toObject();
        // Rebuilds the text line from the JSON fields, so both formats must carry the same values
        // in the same order. For x 260 and z -187, the distance is the root of 67600 + 34969,
        // about 320.3, written as 320. The chunk is each coordinate divided by 16 and rounded
        // down: 16.25 gives 16 and -11.7 gives -12.
        const std::string expected =
            result["name"].toString().toStdString() + " (" + std::to_string(result["biome"].toInt()) +
            ") at X " + std::to_string(result["x"].toInt()) + ", Z " + std::to_string(result["z"].toInt()) +
            ": " + std::to_string(result["distance"].toInt()) + " blocks away (chunk " +
            std::to_string(result["chunk_x"].toInt()) + ", " + std::to_string(result["chunk_z"].toInt()) +
            ")";
        EXPECT_EQ(expected, results[static_cast<std::size_t>(k)]);
        // Comparing with 0 also works for negative x, since the remainder of a negative odd number
        // is -1.
        EXPECT_EQ(result["x"].toInt() % 2, 0) << "a multiple of the step";
    }
}

TEST(FindCommandTest, NothingWithinTheRadiusIsStatusOne)
{
    // The small radius and the step of 4 keep this search short. With no --from, the message shows
    // that the search is centred on 0,0.
    const ToolOutput output =
        runInProcess({"find", MultiStep, "IceMountains", "--max-radius", "200", "--step", "4"});
    EXPECT_EQ(output.m_Status, 1);
    EXPECT_EQ(output.m_Out, "");
    EXPECT_EQ(output.m_Err, "biomemap find: no IceMountains (13) within 200 blocks of 0,0\n");
}

TEST(FindCommandTest, BiomesThatCannotOccurAreStatusOneAtOnce)
{
    // The default radius would take long to search; the settings rule these biomes out first.
    const ToolOutput several = runInProcess({"find", MultiStep, "Sky,Hell"});
    // The message lists the biomes by number, not in the order given: Sky,Hell comes back as Hell
    // (8), Sky (9). It names no radius, which tells this case from a search that came up empty.
    EXPECT_EQ(several.m_Status, 1);
    EXPECT_EQ(several.m_Out, "");
    EXPECT_EQ(several.m_Err,
              "biomemap find: Hell (8), Sky (9) cannot occur in this world (generator MultiStepMap)\n");
    // With --format json, standard output holds a whole document even at status 1, so a reader can
    // always parse it. The reason is given there and also on standard error.
    const ToolOutput json = runInProcess({"find", examplePath("twolevel"), "River", "--format", "json"});
    EXPECT_EQ(json.m_Status, 1);
    EXPECT_EQ(
        json.m_Out,
        "{\"results\": [], \"complete\": true, \"reason\": \"River (7) cannot occur in this world\"}\n");
    EXPECT_EQ(json.m_Err, "biomemap find: River (7) cannot occur in this world (generator TwoLevel)\n");
    // One biome of the list that can occur is searched for as usual.
    const ToolOutput mixed =
        runInProcess({"find", MultiStep, "Hell,Jungle", "--max-radius", "20", "--step", "4"});
    // The message names the whole list, including Hell, which could not have been found.
    EXPECT_EQ(mixed.m_Err, "biomemap find: no Hell (8), Jungle (21) within 20 blocks of 0,0\n");
}

TEST(FindCommandTest, AShortListSaysSoOnStandardError)
{
    // Leaves out --count, which each case adds. Within 1500 blocks there is one result that keeps
    // the gap of 400, so asking for 5 falls short while asking for 1 is met in full.
    const std::vector<std::string> find = {"find",         MultiStep, "mushroomisland", "--min-gap", "400",
                                           "--max-radius", "1500"};
    const std::string line = "MushroomIsland (14) at X 260, Z -187: 320 blocks away (chunk 16, -12)\n";
    const struct
    {
        std::vector<std::string> m_Extra;
        std::string m_Err;
    } cases[] = {
        {{"--count", "5"},
         "biomemap find: found 1 of 5: no further MushroomIsland (14) at least 400 blocks from those "
         "within 1500 blocks of 0,0\n"},
        {{"--count", "1"}, ""},
        // A program reading the JSON counts its results itself.
        {{"--count", "5", "--format", "json"}, ""},
    };
    for (const auto& testCase : cases)
    {
        std::vector<std::string> args = find;
        args.insert(args.end(), testCase.m_Extra.begin(), testCase.m_Extra.end());
        const ToolOutput output = runInProcess(args);
        // A short list is still a success: status 1 is kept for no result at all.
        EXPECT_EQ(output.m_Status, 0) << testCase.m_Extra.size();
        EXPECT_EQ(output.m_Err, testCase.m_Err);
        // Two extra arguments mark the text cases, which both print the same single line. The JSON
        // case has four, and its output is a document instead.
        if (testCase.m_Extra.size() == 2)
        {
            EXPECT_EQ(output.m_Out, line);
        }
    }
}

// A refused command line gives status 2, one message with the hint to the help, and nothing on
// standard output.
TEST(FindCommandTest, RefusesWhatItCannotRead)
{
    const std::string help = "\nTry 'biomemap find --help'.\n";
    // Many values lie just outside what is allowed: 0 where 1 is the least, -1 where 0 is.
    // 3000000000 is above the int maximum of 2147483647. For --from -2147483600,0 the lowest int
    // is -2147483648, only 48 blocks further, hence "at most 48 fits"; the radius of 100000 in
    // that message is the default, as the case gives none.
    const struct
    {
        std::vector<std::string> m_Args;
        std::string m_Err;
    } cases[] = {
        {{"find", MultiStep}, "biomemap find: no BIOME given: add a biome name, such as Jungle"},
        {{"find", MultiStep, ""}, "biomemap find: the biome list is empty"},
        {{"find", MultiStep, "Jungel"},
         "biomemap find: unknown biome \"Jungel\"; close names: Jungle, JungleM"},
        {{"find", MultiStep, "Jungle", "--count", "0"},
         "biomemap find: --count expects a whole number from 1 to 10000, got '0'"},
        {{"find", MultiStep, "Jungle", "--min-gap", "-1"},
         "biomemap find: --min-gap expects a whole number of blocks from 0, got '-1'"},
        {{"find", MultiStep, "Jungle", "--max-radius", "3000000000"},
         "biomemap find: --max-radius expects a whole number of blocks from 0, got '3000000000'"},
        {{"find", MultiStep, "Jungle", "--step", "0"},
         "biomemap find: --step expects a whole number from 1, got '0'"},
        {{"find", MultiStep, "Jungle", "--from", "1;2"},
         "biomemap find: --from expects X,Z in whole blocks, such as 100,-250, got '1;2'"},
        {{"find", MultiStep, "Jungle", "--from", "-2147483600,0"},
         "biomemap find: a radius of 100000 around -2147483600,0 leaves the int range of block coordinates "
         "(at "
         "most 48 fits)"},
        {{"find", MultiStep, "Jungle", "--format", "xml"},
         "biomemap find: --format expects text or json, got 'xml'"},
        {{"find", MultiStep, "Jungle", "--count", "1", "--count", "2"},
         "biomemap find: option '--count' is given more than once"},
        {{"find", MultiStep, "Jungle", "--seed", "x"},
         "biomemap find: --seed expects a whole number in the int range, got 'x'"},
    };
    for (const auto& c : cases)
    {
        const ToolOutput output = runInProcess(c.m_Args);
        EXPECT_EQ(output.m_Status, 2) << c.m_Err;
        // Compares all of standard error, so a second message or a changed hint fails too. The
        // hint starts with the newline that ends the message, so the m_Err texts carry none.
        EXPECT_EQ(output.m_Err, c.m_Err + help);
        EXPECT_EQ(output.m_Out, "");
    }
}

TEST(SeedsCommandTest, WritesTheSameLinesOnEveryThreadCountAndShardSplit)
{
    // The range -40:39 holds 39 + 40 + 1 = 80 seeds, negative ones included. --where may be
    // repeated, unlike --seeds.
    const std::vector<std::string> seeds = {
        "seeds",   MultiStep,           "--seeds", "-40:39",
        "--where", "Jungle within 128", "--where", "Ocean covers at most 40% within 96 of 30,-30"};
    std::vector<std::string> oneThread = seeds;
    oneThread.insert(oneThread.end(), {"--threads", "1"});
    const ToolOutput single = runInProcess(oneThread);
    ASSERT_EQ(single.m_Status, 0) << single.m_Err;
    const std::vector<std::string> matches = lines(single.m_Out);
    // At least two matches are needed because matches[0] and matches[1] are read below. Fewer than
    // 80 shows that the conditions turn some seeds down.
    ASSERT_GE(matches.size(), 2u);
    ASSERT_LT(matches.size(), 80u);
    for (const std::string& line : matches)
    {
        EXPECT_TRUE(line.rfind("seed ", 0) == 0) << line;
        EXPECT_NE(line.find(" covers "), std::string::npos) << line;
    }
    std::vector<std::string> manyThreads = seeds;
    manyThreads.insert(manyThreads.end(), {"--threads", "5"});
    EXPECT_EQ(runInProcess(manyThreads).m_Out, single.m_Out);

    std::vector<std::string> limited = seeds;
    // With a limit of 2, the output must be the first two matches of the unlimited run, not
    // whichever two a thread finishes first. This run uses the two default threads.
    limited.insert(limited.end(), {"--limit", "2", "--format", "jsonl"});
    const std::vector<std::string> objects = lines(runInProcess(limited).m_Out);
    ASSERT_EQ(objects.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
    {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(objects[k])).object();
        // Cuts the text line after its first colon, so a line that starts "seed -12: " is compared
        // as "seed -12:" with the seed of the JSON object.
        EXPECT_EQ("seed " + std::to_string(object["seed"].toInt()) + ":",
                  matches[k].substr(0, matches[k].find(':') + 1));
        // One entry for each --where given.
        EXPECT_EQ(object["conditions"].toArray().size(), 2);
    }
}

TEST(SeedsCommandTest, TheShardsMergeIntoTheWholeRunWithTheSortTheHelpGives)
{
    // Seeds from -150 to 149: as text "seed 100:" sorts before "seed 2:" and "seed -10:" before "seed -9:".
    const std::vector<std::string> seeds = {
        "seeds",   MultiStep,           "--seeds", "-150:149",
        "--where", "Jungle within 128", "--where", "Ocean covers at most 40% within 96 of 30,-30"};
    std::string help = runInProcess({"seeds", "--help"}).m_Out;
    // The help may break a sort command over two lines. With each newline turned into a space the
    // command is found again, provided the next line is not indented.
    std::replace(help.begin(), help.end(), '\n', ' ');
    // Both commands sort by the second field as a number. In text the fields are split at blanks,
    // and "-10:" is read as -10 up to the colon. In jsonl, -t: splits at colons, so the field is
    // what follows the first colon, and the seed must therefore be the first key of each object.
    // LC_ALL=C keeps the locale from changing how numbers are read.
    const struct
    {
        const char* m_Format;
        std::string m_Sort;
    } formats[] = {{"text", "LC_ALL=C sort -s -k2,2n"}, {"jsonl", "LC_ALL=C sort -s -t: -k2,2n"}};
    for (const auto& format : formats)
    {
        EXPECT_NE(help.find(format.m_Sort + " (" + format.m_Format + ")"), std::string::npos) << help;
        std::vector<std::string> whole = seeds;
        whole.insert(whole.end(), {"--format", format.m_Format});
        const ToolOutput single = runInProcess(whole);
        ASSERT_EQ(single.m_Status, 0) << single.m_Err;
        // Enough lines for the order to matter; with a handful, shards put together unsorted might
        // match by chance.
        ASSERT_GT(lines(single.m_Out).size(), 20u);

        // A new folder for each format, deleted with its files at the end of the loop's pass.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        std::string files;
        for (int shard = 0; shard < 3; ++shard)
        {
            std::vector<std::string> share = whole;
            share.insert(share.end(), {"--shard", std::to_string(shard) + "/3"});
            const std::string file = folder.filePath(QString::number(shard)).toStdString();
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before sort opens it.
            std::ofstream(file) << runInProcess(share).m_Out;
            // The quotes keep a path with spaces as one word for the shell.
            files += " '" + file + "'";
        }
        QProcess sort;
        // A shell is needed because the command starts with a variable assignment, which QProcess
        // would take for a program name.
        sort.start("sh", {"-c", QString::fromStdString(format.m_Sort + files)});
        ASSERT_TRUE(sort.waitForFinished(30000));
        EXPECT_EQ(sort.exitCode(), 0) << sort.readAllStandardError().toStdString();
        // Byte for byte, so the merge must neither lose nor repeat a seed, and must put them in
        // the order of the whole run.
        EXPECT_EQ(sort.readAllStandardOutput().toStdString(), single.m_Out) << format.m_Format;
    }
}

TEST(SeedsCommandTest, SeedsFromItsOwnOutputAreExactlyTheSeedsChecked)
{
    const std::vector<std::string> first = {
        "seeds", MultiStep, "--seeds", "-60:59", "--where", "Jungle within 128 or MushroomIsland within 200"};
    const ToolOutput text = runInProcess(first);
    ASSERT_EQ(text.m_Status, 0) << text.m_Err;
    std::vector<std::string> jsonl = first;
    jsonl.insert(jsonl.end(), {"--format", "jsonl"});
    const ToolOutput json = runInProcess(jsonl);
    // The range holds 120 seeds, so these two bounds make sure that the list is neither trivial
    // nor simply every seed.
    ASSERT_GE(lines(text.m_Out).size(), 5u);
    ASSERT_LT(lines(text.m_Out).size(), 120u);

    // Checking the listed seeds again with the same condition gives the same lines, from either format,
    // from a file or standard input, listed twice or in any order.
    const std::string listed = std::string(BIOMEVIEWER_BINARY_DIR) + "/seeds-from-test.txt";
    {
        // The inner block closes the file before the tool reads it. It holds the jsonl output
        // while the run below writes text, so the format read does not depend on the format
        // written.
        std::ofstream file(listed);
        file << json.m_Out;
    }
    const std::vector<std::string> again = {"seeds", MultiStep, "--where",
                                            "Jungle within 128 or MushroomIsland within 200"};
    std::vector<std::string> fromFile = again;
    fromFile.insert(fromFile.end(), {"--seeds-from", listed});
    EXPECT_EQ(runInProcess(fromFile).m_Out, text.m_Out);
    std::vector<std::string> fromInput = again;
    fromInput.insert(fromInput.end(), {"--seeds-from", "-", "--threads", "3"});
    // The input becomes the original lines followed by the same lines backwards, each ending in
    // "\r\n" and a blank line. Every seed is thus listed twice and out of order, yet must be
    // written once and in its usual place.
    std::vector<std::string> reversed = lines(text.m_Out);
    std::reverse(reversed.begin(), reversed.end());
    std::string shuffled = text.m_Out;
    for (const std::string& line : reversed)
    {
        shuffled += line + "\r\n\n";
    }
    EXPECT_EQ(runInProcess(fromInput, shuffled).m_Out, text.m_Out);

    // A narrower condition over the list keeps exactly the listed seeds that meet it, and its shards
    // split the list.
    std::vector<std::string> narrower = {"seeds",        MultiStep, "--where", "Jungle within 64",
                                         "--seeds-from", "-"};
    const ToolOutput chained = runInProcess(narrower, text.m_Out);
    // The same question asked in one run over the full range: the first condition and the narrower
    // one joined by "and".
    std::vector<std::string> direct = {
        "seeds",  MultiStep, "--seeds",
        "-60:59", "--where", "(Jungle within 128 or MushroomIsland within 200) and Jungle within 64"};
    std::string expected;
    for (const std::string& line : lines(runInProcess(direct).m_Out))
    {
        // The joined condition can report more on a line than the narrower one alone, so only the
        // part before the first ';' is compared. A line without a ';' is kept whole, since find
        // then returns npos.
        expected += line.substr(0, line.find(';')) + "\n";
    }
    EXPECT_EQ(chained.m_Out, expected);
    std::string merged;
    for (int shard = 0; shard < 2; ++shard)
    {
        std::vector<std::string> share = narrower;
        share.insert(share.end(), {"--shard", std::to_string(shard) + "/2"});
        merged += runInProcess(share, text.m_Out).m_Out;
    }
    std::vector<std::string> mergedLines = lines(merged);
    // The shards' outputs are simply joined, so their seeds are not in order overall. substr(5)
    // skips "seed " and stoll stops at the colon, which orders by number: -9 comes after -10. A
    // seed written by both shards would remain twice and fail the comparison.
    std::sort(mergedLines.begin(), mergedLines.end(),
              [](const std::string& a_A, const std::string& a_B)
              { return std::stoll(a_A.substr(5)) < std::stoll(a_B.substr(5)); });
    EXPECT_EQ(mergedLines, lines(chained.m_Out));

    // In the first input the blank line is skipped but still counted, which makes the bad line
    // number 3. 3000000000 does not fit an int, and an object without its closing brace is refused
    // although its seed could be read. The 70000 digits exceed the limit of 65536 bytes, and that
    // message does not quote the line.
    const struct
    {
        std::string m_Input;
        std::string m_Err;
    } bad[] = {
        {"5\n\nseed x: Jungle\n",
         "biomemap seeds: --seeds-from -: line 3 is not a seed: \"seed x: Jungle\"\n"},
        {"3000000000\n", "biomemap seeds: --seeds-from -: line 1 is not a seed: \"3000000000\"\n"},
        {"{\"seed\": 4\n", "biomemap seeds: --seeds-from -: line 1 is not a seed: \"{\"seed\": 4\"\n"},
        {std::string(70000, '7'), "biomemap seeds: --seeds-from -: line 1 is longer than 65536 bytes\n"},
    };
    for (const auto& c : bad)
    {
        const ToolOutput output = runInProcess(narrower, c.m_Input);
        // A bad list is a failed run, not a usage error, so the status is 1 and no hint to the
        // help follows. Nothing is written even when the first line held a good seed.
        EXPECT_EQ(output.m_Status, 1);
        EXPECT_EQ(output.m_Err, c.m_Err);
        EXPECT_EQ(output.m_Out, "");
    }
    EXPECT_EQ(
        runInProcess({"seeds", MultiStep, "--where", "Jungle within 5", "--seeds-from", listed + ".none"})
            .m_Err,
        "biomemap seeds: --seeds-from: cannot read \"" + listed + ".none\"\n");
    // Reached even after a failed check, because from the writing of the file onwards this test
    // uses EXPECT and no ASSERT.
    std::remove(listed.c_str());
}

TEST(SeedsCommandTest, RefusesWhatItCannotReadOrCanNeverDecide)
{
    const std::string help = "\nTry 'biomemap seeds --help'.\n";
    const std::string where = "--where";
    // Some cases read well but can never be decided. Without --step, columns lie at multiples of
    // 8, and the nearest to 4,4, such as 0,0, is about 5.7 blocks away, beyond the radius of 3. A
    // disc of radius 3000 at step 1 would hold about 28 million columns. Shard 3/3 is refused
    // because shards count from 0, so the last of three is 2/3.
    const struct
    {
        std::vector<std::string> m_Args;
        std::string m_Err;
    } cases[] = {
        {{"seeds", MultiStep, where, "Jungle within 5"},
         "biomemap seeds: no seed range given: add --seeds A:B"},
        {{"seeds", MultiStep, "--seeds", "0:9"},
         "biomemap seeds: no condition given: add --where, such as --where 'Jungle within 256'"},
        {{"seeds", MultiStep, "--seeds", "9:0", where, "Jungle within 5"},
         "biomemap seeds: the seed range 9:0 is empty: its first seed is greater than its last"},
        {{"seeds", MultiStep, "--seeds", "0:3000000000", where, "Jungle within 5"},
         "biomemap seeds: --seeds expects A:B, whole numbers in the int range, got '0:3000000000'"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within -5"},
         "biomemap seeds: --where: cannot read \"-5\" (word 3 of \"Jungle within -5\"): a negative radius "
         "can never "
         "hold"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within 3 of 4,4"},
         "biomemap seeds: condition \"Jungle within 3 of 4,4\": can never be decided: no column at multiples "
         "of 8 "
         "lies within 3 blocks of 4,4"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within 5", "--shard", "3/3"},
         "biomemap seeds: --shard expects I/N, whole numbers with 0 <= I < N, such as 0/4, got '3/3'"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within 5", "--step", "0"},
         "biomemap seeds: --step expects a whole number from 1, got '0'"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within 5", "--limit", "0"},
         "biomemap seeds: --limit expects a whole number from 1, got '0'"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within 5", "--format", "json"},
         "biomemap seeds: --format expects text or jsonl, got 'json'"},
        {{"seeds", MultiStep, "--seeds", "0:9", "--seeds", "0:9", where, "Jungle within 5"},
         "biomemap seeds: option '--seeds' is given more than once"},
        {{"seeds", MultiStep, "--seeds", "0:9", "--seeds-from", "-", where, "Jungle within 5"},
         "biomemap seeds: --seeds and --seeds-from cannot be given together"},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle within 5 or (Desert at 0,0"},
         "biomemap seeds: --where: the condition \"Jungle within 5 or (Desert at 0,0\" ends after \"0,0\": "
         "expected \")\""},
        {{"seeds", MultiStep, "--seeds", "0:9", where, "Jungle patch of at least 64 within 3000", "--step",
          "1"},
         "biomemap seeds: condition \"Jungle patch of at least 64 within 3000\": a patch's disc holds too "
         "many columns at step 1; use a larger step or a smaller radius"},
    };
    for (const auto& c : cases)
    {
        const ToolOutput output = runInProcess(c.m_Args);
        // The message is printed on failure to tell which case it was, as the loop goes on through
        // the others.
        EXPECT_EQ(output.m_Status, 2) << c.m_Err;
        EXPECT_EQ(output.m_Err, c.m_Err + help);
        EXPECT_EQ(output.m_Out, "");
    }
}

} // namespace
