/*
 * Draws a request's picture on generators borrowed from a source, and words the messages for a
 * picture that is too large or finds no memory.
 */
#include "operations/RenderOperation.h"

#include "render/MapRenderer.h"

#include <algorithm>

std::string RenderRequest::sizeProblem(std::int64_t a_MaxPixels) const
{
    // Widened before multiplying, since 65536 x 65536 already overflows an int.
    if (std::int64_t{m_View.m_Width} * m_View.m_Height > a_MaxPixels)
    {
        return "at most " + std::to_string(a_MaxPixels) + " pixels are drawn at once";
    }
    return {};
}

Picture renderPicture(const RenderRequest& a_Request, GeneratorSource& a_Generators, const JobControl& a_Job)
{
    const MapRenderer renderer(a_Request.m_View, MapRenderer::Sampling::Automatic, a_Request.m_Palette);
    // At least one worker, at most one per band: 8 threads on 3 bands borrow 3 generators.
    const std::size_t workers =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(a_Request.m_Threads, 1)), 1,
                                std::max<std::size_t>(renderer.bandCount(), 1));
    GeneratorList generators = a_Generators.take(workers);
    Picture picture = renderer.render(generators, a_Job);
    a_Generators.giveBack(std::move(generators));
    return picture;
}

std::string pictureMemoryMessage(const MapView& a_View)
{
    return "not enough memory for a picture of " + std::to_string(a_View.m_Width) + "x" +
           std::to_string(a_View.m_Height) + " pixels";
}
