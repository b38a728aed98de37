/*
 * Carries out the render command: load the world, plan the tiles, build the generators, open the
 * output, render, encode, commit. Each step that can fail returns through fail(), so commit() is
 * reached only after the whole PNG has been written. The number of generators decides how many
 * threads render, while encoding uses the requested thread count.
 */
#include "tools/AtomicOutputFile.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"
#include "tools/MapRenderer.h"
#include "tools/PngEncoder.h"
#include "tools/TerminalProgress.h"
#include "tools/WarningPrinter.h"
#include "tools/WorldSettings.h"

#include <algorithm>
#include <optional>

namespace
{

int fail(const ToolStreams& a_Streams, const std::string& a_Message, int a_Status = ExitFailure)
{
    return reportFailure(a_Streams, "render", a_Message, a_Status);
}

/** a_Count generators; only the first reports configuration warnings, which the others would repeat. */
GeneratorList createGenerators(const WorldSettings& a_World, std::size_t a_Count, std::ostream& a_Warnings)
{
    // The first generator is added whatever a_Count is, so the list is never empty; render() would
    // answer an empty list with a null image, which the caller reports as lack of memory. The
    // inner block ends the printer's life before the other generators are built.
    GeneratorList generators;
    generators.reserve(a_Count);
    {
        WarningPrinter printer(a_Warnings);
        generators.push_back(a_World.createGenerator());
    }
    while (generators.size() < a_Count)
    {
        generators.push_back(a_World.createGenerator());
    }
    return generators;
}

} // namespace

int runRenderCommand(const RenderOptions& a_Options, const ToolStreams& a_Streams)
{
    std::string error;
    const auto world = WorldSettings::load(a_Options.m_WorldIni, error);
    if (!world)
    {
        return fail(a_Streams, error);
    }
    const MapRenderer renderer(a_Options.m_View);
    // A worker beyond the tile count would have nothing to do, yet would cost a generator: 8
    // threads for 3 tiles build only 3.
    const std::size_t workers =
        std::min<std::size_t>(static_cast<std::size_t>(a_Options.m_Threads), renderer.tileCount());
    GeneratorList generators = createGenerators(*world, workers, a_Streams.m_Err);

    // Opened before rendering, so that an unwritable target fails at once rather than after the work.
    AtomicOutputFile output(a_Options.m_Output);
    // Checked before open(), so that a target naming the world file is refused as a usage error
    // before any output is started.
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
    // Without a terminal the optional stays empty and render() gets a null listener, which keeps
    // progress text out of redirected error output.
    const QImage picture = renderer.render(generators, progress ? &*progress : nullptr);
    if (picture.isNull())
    {
        return fail(a_Streams, "not enough memory for a picture of " +
                                   std::to_string(a_Options.m_View.m_Width) + "x" +
                                   std::to_string(a_Options.m_View.m_Height) + " pixels");
    }
    // Compressed on every requested thread, so that encoding scales with the rendering.
    if (!writePng(picture, output.device(), a_Options.m_Threads, error))
    {
        return fail(a_Streams, "cannot write '" + a_Options.m_Output + "': " + error);
    }
    if (!output.commit(error))
    {
        return fail(a_Streams, error);
    }
    return ExitSuccess;
}
