#pragma once

// Drawing a picture of the map: `biomemap render` and /api/render.

#include "operations/GeneratorSource.h"
#include "render/BiomeColours.h"
#include "render/MapView.h"
#include "render/Picture.h"
#include "support/JobControl.h"

#include <cstdint>
#include <string>

/** The picture of a view. */
struct RenderRequest
{
    MapView m_View;
    BiomePalette m_Palette = BiomePalette::Classic;
    /** The most worker threads that draw it; each holds its own generator. */
    int m_Threads = 1;

    /** Empty when the view can be drawn at all; otherwise a sentence saying why not. */
    std::string problem() const { return m_View.problem(); }

    /** For a view without a problem(): empty when its picture can be held in memory and written as a
     * PNG file; otherwise why not. */
    std::string pictureProblem() const { return m_View.pictureProblem(); }

    /** For a view without a problem(): empty when its picture has at most a_MaxPixels pixels. */
    std::string sizeProblem(std::int64_t a_MaxPixels) const;
};

/**
 * Draws the picture of a request without a problem() on m_Threads generators (fewer when the work
 * has fewer parts) taken from a_Generators and given back; a null picture when memory runs out or
 * a_Job asked to stop first (a_Job.stopRequested() tells which). a_Job hears about the finished parts.
 */
Picture renderPicture(const RenderRequest& a_Request, GeneratorSource& a_Generators,
                      const JobControl& a_Job = {});

/** The message for a picture that cannot be allocated. */
std::string pictureMemoryMessage(const MapView& a_View);
