// biomemap render: the picture of a view as a PNG file.

#include "cli/AtomicOutputFile.h"
#include "cli/PictureFile.h"
#include "cli/TerminalProgress.h"
#include "cli/ToolOptions.h"
#include "cli/ViewOptions.h"
#include "cli/WorldCommand.h"
#include "world/WarningPrinter.h"
#include "world/World.h"

#include <optional>

namespace
{

// Declares its options in the constructor, collects them into one RenderRequest in readOptions and
// draws from that request in run. The output path stays beside the request, because drawing does
// not depend on where the file goes.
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
          m_View(m_Syntax, MapView::MaxPixels), m_Palette(m_Syntax.palette("the colours")),
          m_Threads(m_Syntax.threads("worker threads", a_Context.m_DefaultThreads))
    {
        m_Syntax.footer("Every count of threads gives the same picture. Every block of the picture must\n"
                        "lie within the int range. A progress line is shown on standard error when it is\n"
                        "a terminal and the job takes a few seconds.");
    }

    std::optional<std::string> readOptions() override
    {
        // Every read in the braces is carried out, from left to right, before firstProblem looks
        // at the results. A missing output file therefore does not keep the other options from
        // being read, and it stands first in the list.
        if (auto problem = firstProblem(
                {readRequiredText(m_Output, m_Options.m_Output, "no output file given: add -o OUT.png"),
                 m_View.read(m_Options.m_Request.m_View), m_Palette.read(m_Options.m_Request.m_Palette),
                 m_Threads.read(m_Options.m_Request.m_Threads)}))
        {
            return problem;
        }
        // The request is judged as a whole only after each part has been read without a problem.
        return problemIfAny(m_Options.m_Request.problem());
    }

    int run(const ToolStreams& a_Streams) const override;

private:
    TextOption m_Output;
    ViewOptions m_View;
    Option<BiomePalette> m_Palette;
    Option<int> m_Threads;
};

// Cheap checks come first and the drawing last: the request, the world, the output target, then
// the picture. Nothing is put in place at the output path before writePictureFile commits it.
int RenderCommand::run(const ToolStreams& a_Streams) const
{
    const RenderRequest& request = m_Options.m_Request;
    // Needs only the request, so an impossible picture is turned down before the world is opened.
    // It counts as a mistake in the command line, hence ExitUsage. The string is used again below
    // for the message of a failed open.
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
    // Asked before open, so that giving the world file as the output ends the run before anything
    // is written. This too is a usage error, while a target that cannot be opened is an ordinary
    // failure.
    if (output.wouldReplace(m_Options.m_WorldIni))
    {
        return fail(a_Streams, replacesWorldFileMessage(m_Options.m_Output), ExitUsage);
    }
    if (!output.open(error))
    {
        return fail(a_Streams, error);
    }
    // Has to stay alive while the picture is drawn, as its control is handed to renderPicture, and
    // beyond that, as the job is asked afterwards whether a stop was requested.
    const CommandJob job(a_Streams, "rendering");
    WorldGenerators generators(*world);
    const Picture picture = renderPicture(request, generators, job.control());
    // A null picture has two causes, a requested stop or too little memory for the view, and only
    // the job can tell them apart. Either way the function returns before any commit, so an
    // existing picture at the output path stays as it was.
    if (picture.isNull())
    {
        return fail(a_Streams, job.stopRequested() ? std::string("stopped before the picture was drawn")
                                                   : pictureMemoryMessage(request.m_View));
    }
    // Compressed on every requested thread, so that encoding scales with the rendering.
    if (const auto failure = writePictureFile(picture, output, m_Options.m_Output, request.m_Threads))
    {
        // The text already names the output path, so nothing is added to it.
        return fail(a_Streams, *failure);
    }
    return ExitSuccess;
}

} // namespace

// extern gives the constant external linkage, which a const object at namespace scope lacks by
// default.
extern const CommandDescriptor RenderCommandDescriptor = {"render", "draw the biome map as a PNG picture",
                                                          &declareCommand<RenderCommand>};
