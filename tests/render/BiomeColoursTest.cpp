// The colour table and the biome-to-pixel conversion, checked byte by byte in the view's layout.

#include "render/BiomeColours.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace
{

/** The four image bytes of pixel a_Index: blue, green, red, alpha. */
std::array<int, 4> PixelBytes(const ChunkImage& a_Image, int a_Index)
{
    // Each pixel takes four bytes, so a_Index must lie in 0 to 255 for a chunk of 16 by 16.
    const std::uint8_t* p = a_Image.data() + 4 * a_Index;
    return {p[0], p[1], p[2], p[3]};
}

BiomeMap FilledMap(BiomeType a_Biome)
{
    BiomeMap map;
    map.fill(a_Biome);
    return map;
}

TEST(BiomeColoursTest, AllOceanGivesDarkRedPixels)
{
    ChunkImage image;
    BiomeMapToImage(FilledMap(biOcean), image);
    for (int i = 0; i < 256; ++i)
    {
        // The colour 0xFF700000 stored lowest byte first: 0x70 is 112 in the red place and 0xFF is
        // the alpha.
        EXPECT_EQ(PixelBytes(image, i), (std::array<int, 4>{0, 0, 112, 255})) << "pixel " << i;
    }
}

TEST(BiomeColoursTest, MapIndexIsPixelIndex)
{
    BiomeMap map = FilledMap(biOcean);
    map[17] = biPlains; // column x 1, z 1
    ChunkImage image;
    BiomeMapToImage(map, image);
    // Plains is 0xFF60B38D, so the bytes are 0x8D, 0xB3, 0x60 and 0xFF. The neighbours on both
    // sides must stay ocean, which catches an index that is off by one.
    EXPECT_EQ(PixelBytes(image, 17), (std::array<int, 4>{141, 179, 96, 255}));
    EXPECT_EQ(PixelBytes(image, 16), (std::array<int, 4>{0, 0, 112, 255}));
    EXPECT_EQ(PixelBytes(image, 18), (std::array<int, 4>{0, 0, 112, 255}));
}

TEST(BiomeColoursTest, ListedColoursAsShownOnScreen)
{
    struct Case
    {
        int m_Biome;
        std::uint32_t m_Pixel;
    };
    // Colours need not be unique: 23 and 151 share 0xFF178B62, so a pixel cannot always be traced
    // back to one biome.
    const Case cases[] = {
        {0, 0xFF700000u},   {1, 0xFF60B38Du},   {2, 0xFF1894FAu},   {8, 0xFF00007Fu},
        {9, 0xFFFF7F00u},   {12, 0xFFFFFFFFu},  {23, 0xFF178B62u},  {39, 0xFF658CCAu},
        {129, 0xFF88DBB5u}, {140, 0xFFDCDCB4u}, {151, 0xFF178B62u}, {167, 0xFF8DB4F2u},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(BiomeColour(c.m_Biome), c.m_Pixel) << "biome " << c.m_Biome;
    }
}

TEST(BiomeColoursTest, OnlyTheListedBiomesHaveColours)
{
    std::set<int> listed;
    for (int id = 0; id <= 39; ++id)
    {
        listed.insert(id);
    }
    for (int id : {129, 130, 131, 132, 133, 134, 140, 149, 151, 155, 156,
                   157, 158, 160, 161, 162, 163, 164, 165, 166, 167})
    {
        listed.insert(id);
    }
    // 40 ids from 0 to 39 plus 21 listed singly. A repeated id would shrink the set and fail here.
    ASSERT_EQ(listed.size(), 61u);
    for (int id = 0; id < 256; ++id)
    {
        const std::uint32_t pixel = BiomeColour(id);
        if (listed.count(id) != 0)
        {
            EXPECT_EQ(pixel >> 24, 0xFFu) << "biome " << id;
        }
        else
        {
            // The grey has alpha 0x7F where listed colours have 0xFF, so the top byte alone
            // separates the two groups.
            EXPECT_EQ(pixel, 0x7F7F7F7Fu) << "biome " << id;
        }
    }
}

TEST(BiomeColoursTest, ValuesWithoutColourAreGrey)
{
    // Adds values outside 0 to 255, negative ones included, which the loop over the ids above does
    // not reach.
    for (int biome : {135, 139, 150, 159, 168, 255, -1, 256, 1000, INT_MIN, INT_MAX})
    {
        EXPECT_EQ(BiomeColour(biome), 0x7F7F7F7Fu) << "biome " << biome;
        ChunkImage image;
        BiomeMapToImage(FilledMap(static_cast<BiomeType>(biome)), image);
        // All four bytes are 0x7F, which is 127, alpha included. Pixel 255 is the last of the
        // chunk.
        EXPECT_EQ(PixelBytes(image, 255), (std::array<int, 4>{127, 127, 127, 127})) << "biome " << biome;
    }
}

} // namespace
