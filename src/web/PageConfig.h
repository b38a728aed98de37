#pragma once

// The page's /config.js: what the map page needs to know before it starts, as
// `window.biomemapConfig = {...};` with JSON inside.

#include "render/BiomeColours.h"
#include "support/BlockRect.h"

#include <string>
#include <vector>

/** What a page that reads its tiles as static files shows besides the map. */
struct StaticPyramid
{
    int m_Seed = 0;
    std::string m_Generator;
    std::vector<std::string> m_Warnings;
    /** The blocks that the tiles cover. */
    BlockRect m_Area;
    int m_MinZoom = 0;
    int m_MaxZoom = 0;
    /** The palette the tiles are drawn in. */
    BiomePalette m_Palette = BiomePalette::Classic;
};

/**
 * The configuration of the page that a live server serves: mode "live", zoom range, biomes with their
 * colours in every palette, the palettes the page can switch between and a_Default, the palette of
 * addresses that name none.
 */
std::string pageConfigScript(BiomePalette a_Default = BiomePalette::Classic);

/** The configuration of a static folder's page: mode "static", generation 0, the pyramid and its one palette.
 */
std::string pageConfigScript(const StaticPyramid& a_Pyramid);
