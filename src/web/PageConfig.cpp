#include "web/PageConfig.h"

#include "generating/BiomeDef.h"
#include "render/BiomeColours.h"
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
    const std::vector<cBiomeName>& catalogue = BiomeCatalogue();
    for (std::size_t row = 0; row < catalogue.size(); ++row)
    {
        const BiomeType biome = catalogue[row].m_Biome;
        if ((row > 0) && (catalogue[row - 1].m_Biome == biome))
        {
            continue;
        }
        biomes.append(QJsonObject{{"biome", static_cast<int>(biome)},
                                  {"name", QString::fromUtf8(catalogue[row].m_Name)},
                                  {"colour", QString::fromStdString(biomeColourText(biome))}});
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

std::string biomeColourText(int a_Biome)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const std::uint32_t pixel = BiomeColour(a_Biome);
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
    {
        text.push_back(digits[(pixel >> shift) & 0xFu]);
    }
    return text;
}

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
    config["area"] = QJsonObject{{"x0", a_Pyramid.m_FirstX},
                                 {"z0", a_Pyramid.m_FirstZ},
                                 {"x1", a_Pyramid.m_LastX},
                                 {"z1", a_Pyramid.m_LastZ}};
    config["zooms"] = QJsonArray{a_Pyramid.m_MinZoom, a_Pyramid.m_MaxZoom};
    return script(config);
}
