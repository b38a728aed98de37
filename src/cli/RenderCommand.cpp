#include "cli/AtomicOutputFile.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "render/PngEncoder.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <optional>

namespace
{

int fail(const ToolStreams& a_Streams, const std::string& a_Message, int a_Status = ExitFailure)
{
    return reportFailure(a_Streams, "render", a_Message, a_Status);
}

} // namespace

int runRenderCommand(const RenderOptions& a_Options, const ToolStreams& a_Streams)
{
    const RenderRequest& request = a_Options.m_Request;
    std::string error = request.pictureProblem();
    if (!error.empty())
    {
        return fail(a_Streams, error, ExitUsage);
    }
    std::optional<World> world;
    {
        // Only the first generator reports configuration warnings, which the others would repeat.
        WarningPrinter printer(a_Streams.m_Err);
        world = World::open(a_Options.m_WorldIni, error, &a_Streams.m_Err);
        if (!world)
        {
            return fail(a_Streams, error);
        }
    }

    // Opened before rendering, so that an unwritable target fails at once rather than after the work.
    AtomicOutputFile output(a_Options.m_Output);
    if (output.wouldReplace(a_Options.m_WorldIni))
    {
        return fail(a_Streams, replacesWorldFileMessage(a_Options.m_Output), ExitUsage);
    }
    if (!output.open(error))
    {
        return fail(a_Streams, error);
    }
    std::optional<TerminalProgress> progress;
    if (a_Streams.m_ErrIsTerminal)
    {
        progress.emplace(a_Streams.m_Err, "rendering");
    }
    WorldGenerators generators(*world);
    const QImage picture = renderPicture(request, generators, progress ? &*progress : nullptr);
    if (picture.isNull())
    {
        return fail(a_Streams, pictureMemoryMessage(request.m_View));
    }
    // Compressed on every requested thread, so that encoding scales with the rendering.
    if (!writePng(picture, output.device(), request.m_Threads, error))
    {
        return fail(a_Streams, "cannot write '" + a_Options.m_Output + "': " + error);
    }
    if (!output.commit(error))
    {
        return fail(a_Streams, error);
    }
    return ExitSuccess;
}
