/*
 * Builds the script that assigns the page's configuration to window.biomemapConfig. commonConfig()
 * makes the JSON object that both modes share, with the biome table from biomeTable(); the static
 * overload then adds the pyramid's own values. script() turns the finished object into text.
 */
#include "web/PageConfig.h"

#include "render/BiomeCatalogueView.h"
#include "render/TileGeometry.h"
#include "support/JsonText.h"

using nlohmann::json;

namespace
{

// The order here is the order in which the page's other palettes are listed, and biomeTable()
// gives colours only for palettes named here.
constexpr BiomePalette AllPalettes[] = {BiomePalette::Classic, BiomePalette::Natural};

/**
 * Every catalogue id once, with its first name, its classic colour and its colour in each palette, in
 * ascending id order.
 */
json biomeTable()
{
    json biomes = json::array();
    for (const CatalogueBiome& biome : catalogueBiomes())
    {
        json colours = json::object();
        for (const BiomePalette palette : AllPalettes)
        {
            colours[biomePaletteName(palette)] = biomeColourText(biome.m_Biome, palette);
        }
        // front() requires every catalogue biome to have at least one name.
        biomes.push_back(json{{"biome", static_cast<int>(biome.m_Biome)},
                              {"name", biome.m_Names.front()},
                              {"colour", biome.m_Colour},
                              {"colours", colours}});
    }
    return biomes;
}

/** a_Mode's configuration with the palettes the page offers, a_Palette first: the one it starts in. */
json commonConfig(const char* a_Mode, BiomePalette a_Palette, bool a_Switchable)
{
    // The starting palette is placed first and skipped in the loop, so it appears once. Starting
    // in Natural, a switchable page lists Natural, Classic; one that is not switchable lists
    // Natural alone.
    json palettes = json::array({biomePaletteName(a_Palette)});
    for (const BiomePalette other : AllPalettes)
    {
        if (a_Switchable && (other != a_Palette))
        {
            palettes.push_back(biomePaletteName(other));
        }
    }
    return json{{"mode", a_Mode},
                {"minZoom", MinTileZoom},
                {"maxZoom", MaxTileZoom},
                {"tileSize", TileSize},
                {"palette", biomePaletteName(a_Palette)},
                {"palettes", palettes},
                {"biomes", biomeTable()}};
}

std::string script(json a_Config)
{
    return "window.biomemapConfig = " + compactJson(std::move(a_Config)) + ";\n";
}

} // namespace

std::string pageConfigScript(BiomePalette a_Default)
{
    return script(commonConfig("live", a_Default, true));
}

// Not switchable, because the tiles are already drawn in one palette and another could not be
// applied to them.
std::string pageConfigScript(const StaticPyramid& a_Pyramid)
{
    json config = commonConfig("static", a_Pyramid.m_Palette, false);
    config["generation"] = 0;
    config["seed"] = a_Pyramid.m_Seed;
    config["generator"] = a_Pyramid.m_Generator;
    config["warnings"] = a_Pyramid.m_Warnings;
    config["area"] = json{{"x0", a_Pyramid.m_Area.m_FirstX},
                          {"z0", a_Pyramid.m_Area.m_FirstZ},
                          {"x1", a_Pyramid.m_Area.m_LastX},
                          {"z1", a_Pyramid.m_Area.m_LastZ}};
    // The zoom range of this pyramid, lowest first, kept apart from "minZoom" and "maxZoom", which
    // commonConfig() fills with the general tile limits.
    config["zooms"] = json::array({a_Pyramid.m_MinZoom, a_Pyramid.m_MaxZoom});
    return script(std::move(config));
}
