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
    const ChunkRange& range = a_Options.m_Chunks;
    BiomeMap biomes;
    writer->begin();
    // The range lies well inside the int range, so the loops cannot overflow; a failed stream stops them.
    for (int chunkZ = range.m_FirstZ; (chunkZ <= range.m_LastZ) && out; ++chunkZ)
    {
        for (int chunkX = range.m_FirstX; (chunkX <= range.m_LastX) && out; ++chunkX)
        {
            generator->GenerateBiomes(chunkX, chunkZ, biomes);
            writer->writeChunk(chunkX, chunkZ, biomes);
        }
    }
    writer->end();

    if (file)
    {
        return file->commit(error) ? ExitSuccess : fail(a_Streams, error);
    }
    // A failed write to standard output is reported once the command is done, as for every command.
    return out ? ExitSuccess : ExitFailure;
}
