#include "cli/Commands.h"
#include "generating/BiomeDef.h"
#include "render/BiomeColours.h"

#include <string>

namespace
{

/** The pixel word's colour as "#RRGGBB"; the alpha byte is not part of it. */
std::string colourText(std::uint32_t a_Pixel)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
    {
        text.push_back(digits[(a_Pixel >> shift) & 0xFu]);
    }
    return text;
}

/** The id right-aligned in three characters, which all catalogue ids fit. */
std::string idText(int a_Id)
{
    const std::string digits = std::to_string(a_Id);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
}

} // namespace

int runBiomesCommand(const BiomesOptions& a_Options, const ToolStreams& a_Streams)
{
    (void)a_Options;
    std::ostream& out = a_Streams.m_Out;
    const std::vector<cBiomeName>& catalogue = BiomeCatalogue();
    // The catalogue lists an id with two names in two adjacent rows; they share one output line.
    for (std::size_t row = 0; row < catalogue.size(); ++row)
    {
        const BiomeType biome = catalogue[row].m_Biome;
        if ((row > 0) && (catalogue[row - 1].m_Biome == biome))
        {
            continue;
        }
        out << idText(biome) << "  " << colourText(BiomeColour(biome)) << ' ';
        for (std::size_t name = row; (name < catalogue.size()) && (catalogue[name].m_Biome == biome); ++name)
        {
            out << ' ' << catalogue[name].m_Name;
        }
        out << '\n';
    }
    out << std::flush;
    return out ? ExitSuccess : ExitFailure;
}
