#include "web/PageConfig.h"

#include "render/BiomeCatalogueView.h"
#include "render/TileGeometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

/** Every catalogue id once, with its first name and colour, in ascending id order. */
QJsonArray biomeTable()
{
    QJsonArray biomes;
    for (const CatalogueBiome& biome : catalogueBiomes())
    {
        biomes.append(QJsonObject{{"biome", static_cast<int>(biome.m_Biome)},
                                  {"name", QString::fromStdString(biome.m_Names.front())},
                                  {"colour", QString::fromStdString(biome.m_Colour)}});
    }
    return biomes;
}

QJsonObject commonConfig(const char* a_Mode)
{
    return QJsonObject{{"mode", a_Mode},
                       {"minZoom", MinTileZoom},
                       {"maxZoom", MaxTileZoom},
                       {"tileSize", TileSize},
                       {"biomes", biomeTable()}};
}

std::string script(const QJsonObject& a_Config)
{
    return "window.biomemapConfig = " + QJsonDocument(a_Config).toJson(QJsonDocument::Compact).toStdString() +
           ";\n";
}

} // namespace

std::string pageConfigScript()
{
    return script(commonConfig("live"));
}

std::string pageConfigScript(const StaticPyramid& a_Pyramid)
{
    QJsonObject config = commonConfig("static");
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
