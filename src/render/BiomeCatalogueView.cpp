#include "render/BiomeCatalogueView.h"

#include "render/BiomeColours.h"

namespace
{

std::vector<CatalogueBiome> collectCatalogue()
{
    std::vector<CatalogueBiome> biomes;
    // The catalogue lists an id with two names in two adjacent rows.
    for (const cBiomeName& row : BiomeCatalogue())
    {
        if (biomes.empty() || (biomes.back().m_Biome != row.m_Biome))
        {
            biomes.push_back(CatalogueBiome{row.m_Biome, {}, biomeColourText(row.m_Biome)});
        }
        biomes.back().m_Names.emplace_back(row.m_Name);
    }
    return biomes;
}

} // namespace

const std::vector<CatalogueBiome>& catalogueBiomes()
{
    static const std::vector<CatalogueBiome> biomes = collectCatalogue();
    return biomes;
}

std::string biomeColourText(int a_Biome, BiomePalette a_Palette)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // The pixel word is 0xAARRGGBB; the alpha byte is not part of the colour.
    const std::uint32_t pixel = BiomeColour(a_Biome, a_Palette);
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
    {
        text.push_back(digits[(pixel >> shift) & 0xFu]);
    }
    return text;
}

std::string firstBiomeName(int a_Biome)
{
    for (const CatalogueBiome& biome : catalogueBiomes())
    {
        if (biome.m_Biome == a_Biome)
        {
            return biome.m_Names.front();
        }
    }
    return {};
}
