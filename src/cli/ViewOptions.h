#pragma once

// The options that choose a view as `render` shows it: its size, its centre and its scale.

#include "cli/CommandSyntax.h"
#include "render/MapView.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

/** --size WxH, --center X,Z and --blocks-per-pixel N, read into a MapView. */
class ViewOptions
{
public:
    /** Declares the three options; the help names a_MaxPixels as the largest size. */
    ViewOptions(CommandSyntax& a_Syntax, std::int64_t a_MaxPixels)
        : m_Size(a_Syntax.option<std::pair<int, int>>(
              "--size", "WxH",
              "picture size in pixels (default 800x600; at most\n" + std::to_string(a_MaxPixels) + " pixels)",
              intPair('x'), "WIDTHxHEIGHT in whole pixels, such as 800x600")),
          m_Centre(a_Syntax.option<std::pair<int, int>>(
              "--center", "X,Z", "block column shown at pixel (W/2, H/2) (default 0,0)", intPair(','),
              "X,Z in whole blocks within the int range, such as -300,1200")),
          m_Step(a_Syntax.option<int>("--blocks-per-pixel", "N",
                                      "zoom out: neighbouring pixels show blocks N apart, so\n"
                                      "pixel (px, py) shows block (X + (px - W/2) * N,\n"
                                      "Z + (py - H/2) * N) (default 1; N >= 1)",
                                      intIn(1, INT_MAX), "a whole number of at least 1"))
    {
    }

    /** Reads the options given into a_View, which keeps its defaults for the others; the message of
     * the first that cannot be read. */
    std::optional<std::string> read(MapView& a_View) const
    {
        std::pair<int, int> size{a_View.m_Width, a_View.m_Height};
        std::pair<int, int> centre{a_View.m_CentreX, a_View.m_CentreZ};
        if (auto problem = m_Size.read(size))
        {
            return problem;
        }
        std::tie(a_View.m_Width, a_View.m_Height) = size;
        if (auto problem = m_Centre.read(centre))
        {
            return problem;
        }
        std::tie(a_View.m_CentreX, a_View.m_CentreZ) = centre;
        return m_Step.read(a_View.m_BlocksPerPixel);
    }

private:
    Option<std::pair<int, int>> m_Size;
    Option<std::pair<int, int>> m_Centre;
    Option<int> m_Step;
};
