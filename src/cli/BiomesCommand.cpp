#include "cli/Commands.h"
#include "render/BiomeCatalogueView.h"

#include <string>

namespace
{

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
    for (const CatalogueBiome& biome : catalogueBiomes())
    {
        out << idText(biome.m_Biome) << "  " << biome.m_Colour << ' ';
        for (const std::string& name : biome.m_Names)
        {
            out << ' ' << name;
        }
        out << '\n';
    }
    out << std::flush;
    return out ? ExitSuccess : ExitFailure;
}
