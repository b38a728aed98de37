#include "web/PageConfig.h"

#include "render/BiomeCatalogueView.h"
#include "render/TileGeometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

constexpr BiomePalette AllPalettes[] = {BiomePalette::Classic, BiomePalette::Natural};

/**
 * Every catalogue id once, with its first name, its classic colour and its colour in each palette, in
 * ascending id order.
 */
QJsonArray biomeTable()
{
    QJsonArray biomes;
    for (const CatalogueBiome& biome : catalogueBiomes())
    {
        QJsonObject colours;
        for (const BiomePalette palette : AllPalettes)
        {
            colours[biomePaletteName(palette)] =
                QString::fromStdString(biomeColourText(biome.m_Biome, palette));
        }
        biomes.append(QJsonObject{{"biome", static_cast<int>(biome.m_Biome)},
                                  {"name", QString::fromStdString(biome.m_Names.front())},
                                  {"colour", QString::fromStdString(biome.m_Colour)},
                                  {"colours", colours}});
    }
    return biomes;
}

/** a_Mode's configuration with the palettes the page offers, a_Palette first: the one it starts in. */
QJsonObject commonConfig(const char* a_Mode, BiomePalette a_Palette, bool a_Switchable)
{
    QJsonArray palettes{biomePaletteName(a_Palette)};
    for (const BiomePalette other : AllPalettes)
    {
        if (a_Switchable && (other != a_Palette))
        {
            palettes.append(biomePaletteName(other));
        }
    }
    return QJsonObject{{"mode", a_Mode},
                       {"minZoom", MinTileZoom},
                       {"maxZoom", MaxTileZoom},
                       {"tileSize", TileSize},
                       {"palette", biomePaletteName(a_Palette)},
                       {"palettes", palettes},
                       {"biomes", biomeTable()}};
}

std::string script(const QJsonObject& a_Config)
{
    return "window.biomemapConfig = " + QJsonDocument(a_Config).toJson(QJsonDocument::Compact).toStdString() +
           ";\n";
}

} // namespace

std::string pageConfigScript(BiomePalette a_Default)
{
    return script(commonConfig("live", a_Default, true));
}

std::string pageConfigScript(const StaticPyramid& a_Pyramid)
{
    QJsonObject config = commonConfig("static", a_Pyramid.m_Palette, false);
    QJsonArray warnings;
    for (const std::string& warning : a_Pyramid.m_Warnings)
    {
        warnings.append(QString::fromStdString(warning));
    }
    config["generation"] = 0;
    config["seed"] = a_Pyramid.m_Seed;
    config["generator"] = QString::fromStdString(a_Pyramid.m_Generator);
    config["warnings"] = warnings;
    config["area"] = QJsonObject{{"x0", a_Pyramid.m_Area.m_FirstX},
                                 {"z0", a_Pyramid.m_Area.m_FirstZ},
                                 {"x1", a_Pyramid.m_Area.m_LastX},
                                 {"z1", a_Pyramid.m_Area.m_LastZ}};
    config["zooms"] = QJsonArray{a_Pyramid.m_MinZoom, a_Pyramid.m_MaxZoom};
    return script(config);
}
