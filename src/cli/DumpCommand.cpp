#include "cli/AtomicOutputFile.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/DumpWriter.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <optional>

namespace
{

int fail(const ToolStreams& a_Streams, const std::string& a_Message, int a_Status = ExitFailure)
{
    return reportFailure(a_Streams, "dump", a_Message, a_Status);
}

} // namespace

int runDumpCommand(const DumpOptions& a_Options, const ToolStreams& a_Streams)
{
    std::string error;
    std::unique_ptr<cBiomeGen> generator;
    {
        WarningPrinter printer(a_Streams.m_Err);
        auto world = World::open(a_Options.m_WorldIni, error, &a_Streams.m_Err);
        if (!world)
        {
            return fail(a_Streams, error);
        }
        generator = world->takeFirstGenerator();
    }

    std::optional<AtomicOutputFile> file;
    if (!a_Options.m_Output.empty())
    {
        file.emplace(a_Options.m_Output);
        if (file->wouldReplace(a_Options.m_WorldIni))
        {
            return fail(a_Streams, replacesWorldFileMessage(a_Options.m_Output), ExitUsage);
        }
        if (!file->open(error))
        {
            return fail(a_Streams, error);
        }
    }
    std::ostream& out = file ? file->stream() : a_Streams.m_Out;
    const std::unique_ptr<DumpWriter> writer = createDumpWriter(a_Options.m_Format, out);
    writer->begin();
    // A failed stream stops the dump.
    dumpChunks(a_Options.m_Request, *generator,
               [&](int a_ChunkX, int a_ChunkZ, const BiomeMap& a_Biomes)
               {
                   writer->writeChunk(a_ChunkX, a_ChunkZ, a_Biomes);
                   return static_cast<bool>(out);
               });
    writer->end();

    if (file)
    {
        return file->commit(error) ? ExitSuccess : fail(a_Streams, error);
    }
    // A failed write to standard output is reported once the command is done, as for every command.
    return out ? ExitSuccess : ExitFailure;
}
