/*
 * Compares what the server answers for the classic and natural palettes with what the rendering
 * and colour functions give directly, or with the same address in the other palette. The natural
 * helper turns a classic picture into the one expected of the natural palette, so the picture
 * tests need no stored reference images. Two tests run on the plain fixture, where classic is the
 * default, and the last one on a derived fixture that sets another default before any request is
 * made.
 */
#include "ServeTesting.h"

#include "render/BiomeCatalogueView.h"
#include "render/BiomeColours.h"
#include "render/TilePicture.h"

#include <QJsonArray>

#include <cstdint>

namespace
{

/** a_Picture with every pixel's red and blue swapped: the natural palette's picture of a classic one. */
QImage natural(const QImage& a_Picture)
{
    // copy() detaches the pixels, so writing through scanLine() leaves the caller's picture as it
    // was.
    QImage swapped = a_Picture.copy();
    for (int y = 0; y < swapped.height(); ++y)
    {
        // Each row is taken as width() pixels of 32 bits. A picture with fewer bits per pixel
        // would make the loop run past the end of its rows.
        auto* row = reinterpret_cast<std::uint32_t*>(swapped.scanLine(y));
        for (int x = 0; x < swapped.width(); ++x)
        {
            // Alpha and green stay in place while the two outer colour bytes change places:
            // 0xFF112233 becomes 0xFF332211. A second swap would restore the first value.
            row[x] = (row[x] & 0xFF00FF00u) | ((row[x] >> 16) & 0xFFu) | ((row[x] & 0xFFu) << 16);
        }
    }
    return swapped;
}

TEST_F(ServeTest, PaletteParameterRecoloursTilesPicturesAndBiomes)
{
    const auto file = loadExample("multistepmap");
    ASSERT_TRUE(file);
    const std::int64_t current = generation();
    // Between them the three addresses give each field a zero, a negative and a positive value.
    const TileAddress tiles[] = {{0, 0, 0}, {-4, -1, 2}, {2, 3, -3}};
    for (const TileAddress& tile : tiles)
    {
        const std::string path = tilePath(current, tile);
        const auto [classicStatus, classic] = get(path);
        const auto [naturalStatus, painted] = get(path + "?palette=natural");
        ASSERT_EQ(classicStatus, 200) << path;
        ASSERT_EQ(naturalStatus, 200) << path;
        // Naming the default palette must give the same bytes as leaving it out.
        EXPECT_EQ(get(path + "?palette=classic").second, classic) << path;
        // Byte for byte the tile drawn in the natural palette, as `tiles --palette natural` writes it.
        GeneratorList generators = createGenerators(*file, 1);
        const std::string drawn = encodeTilePng(renderTile(tile, generators, BiomePalette::Natural));
        EXPECT_EQ(painted, drawn) << path;
        // Pixels are compared here, not bytes, because the expected picture exists only as a
        // decoded image.
        EXPECT_TRUE(haveSamePixels(decodePng(painted), natural(decodePng(classic)))) << path;
    }
    // The palette must also work beside another parameter. Both requests carry seed 5, so only the
    // colours may differ.
    const auto [seeded, seededTile] = get(tilePath(current, {0, 1, 1}) + "?seed=5&palette=natural");
    EXPECT_EQ(seeded, 200);
    EXPECT_TRUE(haveSamePixels(decodePng(seededTile),
                               natural(decodePng(get(tilePath(current, {0, 1, 1}) + "?seed=5").second))));

    const std::string render = "/api/render?x=-30&z=40&width=90&height=70&bpp=3";
    EXPECT_TRUE(haveSamePixels(decodePng(get(render + "&palette=natural").second),
                               natural(decodePng(get(render).second))));

    for (const auto& [x, z] : {std::pair<int, int>{0, 0}, {-340, 40}, {123, 77}})
    {
        const std::string query = "/api/biome?x=" + std::to_string(x) + "&z=" + std::to_string(z);
        const QJsonObject classic = parseJson(get(query).second);
        const QJsonObject painted = parseJson(get(query + "&palette=natural").second);
        // The palette changes how a biome is coloured and not which biome is found, so the number
        // must be equal while the colour text follows the palette.
        EXPECT_EQ(painted["biome"], classic["biome"]) << query;
        EXPECT_EQ(painted["colour"].toString().toStdString(),
                  biomeColourText(classic["biome"].toInt(), BiomePalette::Natural))
            << query;
    }

    // Names are case-sensitive, an empty value is no name, and two values are refused even if each
    // is valid alone. The same message is expected from the tile, biome and render routes.
    for (const std::string& bad :
         {tilePath(current, {0, 0, 0}) + "?palette=Natural", tilePath(current, {0, 0, 0}) + "?palette=",
          tilePath(current, {0, 0, 0}) + "?palette=natural&palette=classic",
          std::string("/api/biome?x=1&z=2&palette=blue"),
          std::string("/api/render?x=0&z=0&width=10&height=10&bpp=1&palette=sepia")})
    {
        const auto [status, body] = get(bad);
        EXPECT_EQ(status, 400) << bad;
        EXPECT_NE(parseJson(body)["error"].toString().toStdString().find("classic or natural"),
                  std::string::npos)
            << bad << ": " << body;
    }
}

TEST_F(ServeTest, PageConfigurationGivesEveryPalettesColours)
{
    const std::string script = get("/config.js").second;
    const std::string prefix = "window.biomemapConfig = ";
    ASSERT_EQ(script.rfind(prefix, 0), 0u);
    // The script is an assignment around one JSON object, so the prefix and the two characters
    // that close the statement are cut off before parsing.
    const QJsonObject config = parseJson(script.substr(prefix.size(), script.size() - prefix.size() - 2));
    EXPECT_EQ(config["palette"].toString(), "classic");
    EXPECT_EQ(config["palettes"].toArray(), (QJsonArray{"classic", "natural"}));
    const QJsonArray biomes = config["biomes"].toArray();
    // An empty list would let the loop below pass without checking a single colour.
    ASSERT_FALSE(biomes.isEmpty());
    for (const QJsonValue& entry : biomes)
    {
        const int biome = entry["biome"].toInt();
        EXPECT_EQ(entry["colours"]["classic"].toString().toStdString(), biomeColourText(biome));
        EXPECT_EQ(entry["colours"]["natural"].toString().toStdString(),
                  biomeColourText(biome, BiomePalette::Natural));
    }
}

/** A server started with --palette natural. */
class NaturalServeTest : public ServeTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp(), so the palette is already chosen
    // when set-up begins.
    NaturalServeTest() { m_DefaultPalette = BiomePalette::Natural; }
};

TEST_F(NaturalServeTest, AddressesWithoutAPaletteGetTheServersOwn)
{
    const std::string tile = tilePath(generation(), {0, 0, 0});
    EXPECT_EQ(get(tile).second, get(tile + "?palette=natural").second);
    // Without this inequality a server that ignored the parameter altogether would pass the line
    // above.
    EXPECT_NE(get(tile).second, get(tile + "?palette=classic").second);
    const QJsonObject biome = parseJson(get("/api/biome?x=5&z=5").second);
    EXPECT_EQ(biome["colour"].toString().toStdString(),
              biomeColourText(biome["biome"].toInt(), BiomePalette::Natural));
    const std::string script = get("/config.js").second;
    // The raw text is searched because the order matters: the server's own palette comes first in
    // the list, whereas a classic server lists classic first.
    EXPECT_NE(script.find("\"palette\":\"natural\",\"palettes\":[\"natural\",\"classic\"]"),
              std::string::npos)
        << script.substr(0, 200);
}

} // namespace
