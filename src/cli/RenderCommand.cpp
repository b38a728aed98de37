// biomemap render: the picture of a view as a PNG file.

#include "cli/AtomicOutputFile.h"
#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/WorldCommand.h"
#include "render/PngEncoder.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <climits>
#include <optional>

namespace
{

class RenderCommand : public WorldCommand<RenderOptions>
{
public:
    explicit RenderCommand(const CommandContext& a_Context)
        : WorldCommand("render", "biomemap render WORLD_INI -o OUT.png [OPTIONS]",
                       "Draws the biome map that WORLD_INI configures as a PNG picture, one pixel per\n"
                       "sampled block column, each biome in the viewer's colour. With the default size,\n"
                       "centre and scale the picture is exactly what the viewer shows once every chunk\n"
                       "has arrived.\n"),
          m_Output(m_Syntax.text("-o,--output", "FILE",
                                 "the PNG file to write; it is written to a temporary\n"
                                 "name and renamed into place, so a failed run leaves\n"
                                 "no partial picture and never replaces an existing one")),
          m_Size(m_Syntax.option<std::pair<int, int>>("--size", "WxH",
                                                      "picture size in pixels (default 800x600; at most\n" +
                                                          std::to_string(MapView::MaxPixels) + " pixels)",
                                                      intPair('x'),
                                                      "WIDTHxHEIGHT in whole pixels, such as 800x600")),
          m_Centre(m_Syntax.option<std::pair<int, int>>(
              "--center", "X,Z", "block column shown at pixel (W/2, H/2) (default 0,0)", intPair(','),
              "X,Z in whole blocks within the int range, such as -300,1200")),
          m_Step(m_Syntax.option<int>("--blocks-per-pixel", "N",
                                      "zoom out: neighbouring pixels show blocks N apart, so\n"
                                      "pixel (px, py) shows block (X + (px - W/2) * N,\n"
                                      "Z + (py - H/2) * N) (default 1; N >= 1)",
                                      intIn(1, INT_MAX), "a whole number of at least 1")),
          m_Palette(m_Syntax.palette("the colours")),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads))
    {
        m_Syntax.footer("Every count of threads gives the same picture. Every block of the picture must\n"
                        "lie within the int range. A progress line is shown on standard error when it is\n"
                        "a terminal and the job takes a few seconds.");
    }

    std::optional<std::string> readOptions() override
    {
        MapView& view = m_Options.m_Request.m_View;
        std::pair<int, int> size{view.m_Width, view.m_Height};
        std::pair<int, int> centre{view.m_CentreX, view.m_CentreZ};
        if (auto problem = firstProblem(
                {readRequiredText(m_Output, m_Options.m_Output, "no output file given: add -o OUT.png"),
                 m_Size.read(size), m_Centre.read(centre), m_Step.read(view.m_BlocksPerPixel),
                 m_Palette.read(m_Options.m_Request.m_Palette),
                 m_Threads.read(m_Options.m_Request.m_Threads)}))
        {
            return problem;
        }
        std::tie(view.m_Width, view.m_Height) = size;
        std::tie(view.m_CentreX, view.m_CentreZ) = centre;
        return problemIfAny(m_Options.m_Request.problem());
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    TextOption m_Output;
    Option<std::pair<int, int>> m_Size;
    Option<std::pair<int, int>> m_Centre;
    Option<int> m_Step;
    Option<BiomePalette> m_Palette;
    Option<int> m_Threads;
};

int RenderCommand::run(const ToolStreams& a_Streams) const
{
    const RenderRequest& request = m_Options.m_Request;
    std::string error = request.pictureProblem();
    if (!error.empty())
    {
        return fail(a_Streams, error, ExitUsage);
    }
    std::optional<World> world = openWorld(a_Streams);
    if (!world)
    {
        return ExitFailure;
    }

    // Opened before rendering, so that an unwritable target fails at once rather than after the work.
    AtomicOutputFile output(m_Options.m_Output);
    if (output.wouldReplace(m_Options.m_WorldIni))
    {
        return fail(a_Streams, replacesWorldFileMessage(m_Options.m_Output), ExitUsage);
    }
    if (!output.open(error))
    {
        return fail(a_Streams, error);
    }
    const CommandJob job(a_Streams, "rendering");
    WorldGenerators generators(*world);
    const Picture picture = renderPicture(request, generators, job.control());
    if (picture.isNull())
    {
        return fail(a_Streams, job.stopRequested() ? std::string("stopped before the picture was drawn")
                                                   : pictureMemoryMessage(request.m_View));
    }
    // Compressed on every requested thread, so that encoding scales with the rendering.
    if (!writePng(picture, output.stream(), request.m_Threads, error))
    {
        // A failed stream is the file's failure, which the file can name; one it cannot name is
        // worded plainly.
        std::string reason = output.stream() ? error : output.writeFailure();
        if (reason == "Unknown error")
        {
            reason = error;
        }
        return fail(a_Streams, "cannot write '" + m_Options.m_Output + "': " + reason);
    }
    if (!output.commit(error))
    {
        return fail(a_Streams, error);
    }
    return ExitSuccess;
}

} // namespace

extern const CommandDescriptor RenderCommandDescriptor = {"render", "draw the biome map as a PNG picture",
                                                          &declareCommand<RenderCommand>};
