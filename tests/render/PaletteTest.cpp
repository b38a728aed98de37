/*
 * Holds the natural palette to one rule, that it is the classic one with red and blue swapped, and
 * follows that rule from single colours through rendered pictures to encoded tile files. The swap
 * is written out here independently and serves as the reference for colours and pictures. For
 * tiles, drawing in the palette and repainting a classic file must give the same bytes. Palette
 * names and the rejection of unsuitable files are checked as well.
 */
#include "support/ToolTesting.h"

#include "render/BiomeCatalogueView.h"
#include "render/BiomeColours.h"
#include "render/PngEncoder.h"
#include "render/TilePicture.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Alpha and green stay in place while the bytes at bits 16 and 0 trade places: 0xFF700000 becomes
// 0xFF000070. Applying it twice gives the first value back.
std::uint32_t swapRedAndBlue(std::uint32_t a_Pixel)
{
    return (a_Pixel & 0xFF00FF00u) | ((a_Pixel >> 16) & 0xFFu) | ((a_Pixel & 0xFFu) << 16);
}

/** a_Picture with every pixel's red and blue swapped. */
QImage swappedPicture(const QImage& a_Picture)
{
    // A deep copy, so the rows written below leave a_Picture untouched.
    QImage swapped = a_Picture.copy();
    for (int y = 0; y < swapped.height(); ++y)
    {
        // Reading a row as 32-bit values relies on the picture having four bytes per pixel.
        auto* row = reinterpret_cast<std::uint32_t*>(swapped.scanLine(y));
        for (int x = 0; x < swapped.width(); ++x)
        {
            row[x] = swapRedAndBlue(row[x]);
        }
    }
    return swapped;
}

TEST(PaletteTest, NaturalIsTheClassicTableWithRedAndBlueSwapped)
{
    // Runs past both ends of 0 to 255 so that the grey for unknown values is compared too; its
    // four bytes are equal, so the swap leaves it alone.
    for (int biome = -2; biome <= 257; ++biome)
    {
        EXPECT_EQ(BiomeColour(biome, BiomePalette::Natural), swapRedAndBlue(BiomeColour(biome))) << biome;
        EXPECT_EQ(BiomeColour(biome, BiomePalette::Classic), BiomeColour(biome)) << biome;
    }
    // The classic table stays the default; the natural one paints water blue and desert sand-coloured.
    EXPECT_EQ(BiomeColour(biOcean), 0xFF700000u);
    EXPECT_EQ(BiomeColour(biOcean, BiomePalette::Natural), 0xFF000070u);
    EXPECT_EQ(biomeColourText(biRiver, BiomePalette::Natural), "#3030AF");
    // The text leaves out the alpha byte: 0xFF1894FA becomes #1894FA, and with the outer bytes
    // swapped #FA9418.
    EXPECT_EQ(biomeColourText(biDesert), "#1894FA");
    EXPECT_EQ(biomeColourText(biDesert, BiomePalette::Natural), "#FA9418");
    // Values without a colour are the same grey in both.
    EXPECT_EQ(BiomeColour(300, BiomePalette::Natural), 0x7F7F7F7Fu);
}

TEST(PaletteTest, NamesAreExact)
{
    for (const BiomePalette palette : {BiomePalette::Classic, BiomePalette::Natural})
    {
        // The lookup returns an optional, and an empty one never equals a palette, so an unknown
        // name fails here.
        EXPECT_EQ(biomePaletteNamed(biomePaletteName(palette)), palette);
    }
    EXPECT_EQ(std::string(biomePaletteName(BiomePalette::Natural)), "natural");
    // Matching allows no other case, no surrounding spaces and no shortened names.
    for (const char* name : {"", "Natural", "NATURAL", " natural", "classic ", "nat", "default"})
    {
        EXPECT_FALSE(biomePaletteNamed(name)) << "'" << name << "'";
    }
    EXPECT_EQ(biomePaletteNameList(), "classic or natural");
}

TEST(PaletteTest, NaturalPicturesAreTheClassicOnesRecoloured)
{
    const auto world = loadExample("twolevel");
    ASSERT_TRUE(world);
    const MapView views[] = {{160, 120, 0, 0, 1}, {97, 61, -3000, 1234, 5}, {64, 64, 100000, -7, 64}};
    for (const MapView& view : views)
    {
        // Each way of sampling has to obey the rule by itself, so every one gets new generators,
        // shared only by its two pictures.
        for (const auto sampling : {MapRenderer::Sampling::Automatic, MapRenderer::Sampling::ListedColumns,
                                    MapRenderer::Sampling::WholeChunks})
        {
            GeneratorList generators = createGenerators(*world, 2);
            const QImage classic = toQImage(MapRenderer(view, sampling).render(generators));
            const QImage natural =
                toQImage(MapRenderer(view, sampling, BiomePalette::Natural).render(generators));
            EXPECT_TRUE(haveSamePixels(natural, swappedPicture(classic)))
                << view.m_Width << "x" << view.m_Height << " at " << view.m_BlocksPerPixel
                << " blocks per pixel";
        }
    }
}

TEST(PaletteTest, RepaintedTilesAreByteForByteTheTilesDrawnInThePalette)
{
    const auto world = loadExample("multistepmap");
    ASSERT_TRUE(world);
    GeneratorList generators = createGenerators(*world, 1);
    const TileAddress tiles[] = {{0, 0, 0}, {-3, 1, -2}, {-8, 0, -1}, {2, 5, 3}, {3, -40, 17}};
    for (const TileAddress& tile : tiles)
    {
        const std::string classic = encodeTilePng(renderTile(tile, generators));
        const std::string natural = encodeTilePng(renderTile(tile, generators, BiomePalette::Natural));
        // If both files were equal, a repaint that merely returned its input would pass the next
        // check.
        EXPECT_NE(classic, natural);
        EXPECT_EQ(repaintTilePng(classic, BiomePalette::Natural), natural)
            << "zoom " << tile.m_Zoom << " tile " << tile.m_X << "," << tile.m_Y;
        // Repainting into the palette the file already has must return the same bytes.
        EXPECT_EQ(repaintTilePng(classic, BiomePalette::Classic), classic);
    }
}

TEST(PaletteTest, RepaintingOnlyTakesTilePngFiles)
{
    const auto world = loadExample("voronoi");
    ASSERT_TRUE(world);
    GeneratorList generators = createGenerators(*world, 1);
    const std::string tile = encodeTilePng(renderTile({0, 0, 0}, generators));
    // Shows that the intact tile is accepted; otherwise the refusals below would prove nothing.
    ASSERT_FALSE(repaintTilePng(tile, BiomePalette::Natural).empty());
    // An RGB file (the render command's) has no colour chunk to recolour.
    const std::string rgb = PngEncoder().encode(renderTile({0, 0, 0}, generators));
    std::string lyingLength = tile;
    // Byte 8 follows the PNG signature and is the top byte of the first chunk's length. The length
    // 13 becomes 0x7F00000D, far more than the file holds.
    lyingLength[8] = '\x7F';
    // The cut at 8 leaves only the signature. The cut at 40 ends 7 bytes after the first chunk,
    // which closes at 33, so the next chunk's 8-byte head is incomplete.
    const std::string cases[] = {std::string(),      "not a png", tile.substr(0, 8),
                                 tile.substr(0, 40), rgb,         lyingLength};
    for (const std::string& bad : cases)
    {
        EXPECT_TRUE(repaintTilePng(bad, BiomePalette::Natural).empty()) << bad.size() << " bytes";
    }
}

} // namespace
