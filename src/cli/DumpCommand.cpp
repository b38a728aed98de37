// biomemap dump: the biome ids of a rectangle of chunks as text, CSV or JSON.

#include "cli/AtomicOutputFile.h"
#include "cli/DumpWriter.h"
#include "cli/ToolOptions.h"
#include "cli/WorldCommand.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <optional>

namespace
{

// Adds the chunk range, format and output to what WorldCommand provides. readOptions() fills
// m_Options from the handles, and run() streams the chunks through a writer chosen by the format.
class DumpCommand : public WorldCommand<DumpOptions>
{
public:
    explicit DumpCommand(const CommandContext&)
        : WorldCommand(
              "dump", "biomemap dump WORLD_INI --chunks X0,Z0:X1,Z1 [OPTIONS]",
              "Writes the biome id of every block column of the chunks X0..X1 by Z0..Z1 (both\n"
              "corners included; X0 <= X1, Z0 <= Z1; at most " +
                  std::to_string(DumpRequest::MaxChunks) + " chunks, coordinates within\n" +
                  std::to_string(DumpRequest::MinChunk) + ".." + std::to_string(DumpRequest::MaxChunk) +
                  "). Chunk (cx, cz) holds the blocks 16*cx .. 16*cx+15 along\n"
                  "X and 16*cz .. 16*cz+15 along Z.\n"
                  "\n"
                  "Order: chunks row by row, Z0 to Z1 (outer), each row X0 to X1 (inner); within a\n"
                  "chunk its 256 columns row by row, z = 0..15 (outer), each row x = 0..15 (inner).\n"),
          m_Chunks(m_Syntax.option<BlockRect>("--chunks", "X0,Z0:X1,Z1", "the chunk range (required)",
                                              blockRect(), "X0,Z0:X1,Z1 in whole chunks, such as -2,-2:1,1")),
          m_Format(m_Syntax.option<DumpFormat>(
              "--format", "FORMAT",
              "text (default), csv or json:\n"
              "  text  per chunk a line \"chunk CX CZ\", then 16 lines\n"
              "        (z = 0..15) of 16 ids (x = 0..15) separated\n"
              "        by blanks\n"
              "  csv   header chunk_x,chunk_z,block_x,block_z,biome,\n"
              "        then one line per block column\n"
              "  json  {\"chunks\": [{\"chunk_x\": CX, \"chunk_z\": CZ,\n"
              "        \"biomes\": [256 ids]}, ...]}",
              oneOf<DumpFormat>(
                  {{"text", DumpFormat::Text}, {"csv", DumpFormat::Csv}, {"json", DumpFormat::Json}}),
              "text, csv or json")),
          m_Output(m_Syntax.text("-o,--output", "FILE",
                                 "write to FILE (replaced only once complete) instead\n"
                                 "of standard output"))
    {
    }

    // Stops at the first problem, in the order range, format, output.
    std::optional<std::string> readOptions() override
    {
        const std::string* chunks = m_Chunks.text();
        // Has to be tested separately, because Option::read counts an absent option as success and
        // would leave the range as it was.
        if (chunks == nullptr)
        {
            return "no chunk range given: add --chunks X0,Z0:X1,Z1";
        }
        if (auto problem = m_Chunks.read(m_Options.m_Request.m_Chunks))
        {
            return problem;
        }
        // Runs after the text has parsed, since it judges the numbers: "0,0:1,1" parses and covers
        // 2 by 2 chunks, while "1,1:0,0" parses too but breaks X0 <= X1. The text as typed is
        // passed along with them.
        if (std::string problem = m_Options.m_Request.problem(*chunks); !problem.empty())
        {
            return problem;
        }
        if (auto problem = m_Format.read(m_Options.m_Format))
        {
            return problem;
        }
        if (const std::string* output = m_Output.text())
        {
            // An empty path is refused because run() takes an empty m_Output to mean standard
            // output; letting it through would silently ignore -o.
            if (output->empty())
            {
                return "the output path is empty";
            }
            m_Options.m_Output = *output;
        }
        return std::nullopt;
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    Option<BlockRect> m_Chunks;
    Option<DumpFormat> m_Format;
    TextOption m_Output;
};

// Chunks are written as they are generated, so standard output may already hold part of the dump
// when a failure occurs. A file target is replaced at commit() instead.
int DumpCommand::run(const ToolStreams& a_Streams) const
{
    std::optional<World> world = openWorld(a_Streams);
    if (!world)
    {
        return ExitFailure;
    }
    WorldGenerators generators(*world);
    std::string error;

    // Stays empty when writing to standard output, and the later steps test it to tell the two
    // targets apart.
    std::optional<AtomicOutputFile> file;
    if (!m_Options.m_Output.empty())
    {
        file.emplace(m_Options.m_Output);
        // Must come before open(), so that the world file is refused as a target before anything
        // is done to it.
        if (file->wouldReplace(m_Options.m_WorldIni))
        {
            return fail(a_Streams, replacesWorldFileMessage(m_Options.m_Output), ExitUsage);
        }
        if (!file->open(error))
        {
            return fail(a_Streams, error);
        }
    }
    // From here both targets share one code path. The reference may point into the file object,
    // which therefore has to stay alive until the writer has finished.
    std::ostream& out = file ? file->stream() : a_Streams.m_Out;
    const std::unique_ptr<DumpWriter> writer = createDumpWriter(m_Options.m_Format, out);
    // begin() and end() enclose the chunks, which gives a format room for text around them, such
    // as the opening and closing of the JSON object.
    writer->begin();
    // A failed stream stops the dump. It shows no progress line: its output is often the terminal.
    StopSource failedWrite;
    dumpChunks(m_Options.m_Request, generators,
               [&](int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes)
               {
                   writer->writeChunk(a_ChunkX, a_ChunkZ, a_Biomes);
                   // Tested after each chunk, so a full disk or a closed pipe ends the dump early
                   // instead of generating the remaining chunks for nothing. The request reaches
                   // dumpChunks through the token passed below.
                   if (!out)
                   {
                       failedWrite.requestStop();
                   }
               },
               {StopToken(failedWrite)});
    // Called after a stopped dump as well; whether the output is good is decided below, not here.
    writer->end();

    if (file)
    {
        // The file counts as written once commit() succeeds; otherwise its error is reported and
        // the command fails.
        return file->commit(error) ? ExitSuccess : fail(a_Streams, error);
    }
    // A failed write to standard output is reported once the command is done, as for every command.
    return out ? ExitSuccess : ExitFailure;
}

} // namespace

// Needs extern for the command table to link to it, as const alone would keep it within this file.
extern const CommandDescriptor DumpCommandDescriptor = {
    "dump", "write the biome ids of a range of chunks as text, CSV or JSON", &declareCommand<DumpCommand>};
