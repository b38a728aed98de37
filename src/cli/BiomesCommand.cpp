// biomemap biomes: the catalogue with ids, colours and names.

#include "cli/Command.h"
#include "render/BiomeCatalogueView.h"

#include <string>

namespace
{

/** The id right-aligned in three characters, which all catalogue ids fit. */
std::string idText(int a_Id)
{
    const std::string digits = std::to_string(a_Id);
    // Id 7 becomes two spaces and "7". The size test keeps the unsigned subtraction from wrapping
    // for a text longer than three characters, which stays unpadded.
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
}

/** biomemap biomes [--palette NAME] */
struct BiomesOptions
{
    BiomePalette m_Palette = BiomePalette::Classic;
};

class BiomesCommand : public CommandWith<BiomesOptions>
{
public:
    // The base class builds m_Syntax before m_Palette is initialised, so the option can be
    // declared on it here.
    explicit BiomesCommand(const CommandContext&)
        : CommandWith("biomes", "biomemap biomes [OPTIONS]",
                      "Lists the biome catalogue, one line per biome id in ascending order: the id, the\n"
                      "colour the map paints it in as #RRGGBB, and its names (some ids have two).\n"),
          m_Palette(m_Syntax.palette("the palette of the colours"))
    {
    }

    std::optional<std::string> read() override { return m_Palette.read(m_Options.m_Palette); }

    int run(const ToolStreams& a_Streams) const override;

private:
    Option<BiomePalette> m_Palette;
};

int BiomesCommand::run(const ToolStreams& a_Streams) const
{
    std::ostream& out = a_Streams.m_Out;
    for (const CatalogueBiome& biome : catalogueBiomes())
    {
        // The last space here and the one before each name set the first name two spaces after the
        // colour.
        out << idText(biome.m_Biome) << "  " << biomeColourText(biome.m_Biome, m_Options.m_Palette) << ' ';
        for (const std::string& name : biome.m_Names)
        {
            out << ' ' << name;
        }
        out << '\n';
    }
    out << std::flush;
    // A failed write or flush leaves its mark in the stream's state, so one test covers the whole
    // listing.
    return out ? ExitSuccess : ExitFailure;
}

} // namespace

// Without extern a const object at namespace scope is local to its source file, and the command
// table could not refer to it.
extern const CommandDescriptor BiomesCommandDescriptor = {
    "biomes", "list the biome catalogue with ids, colours and names", &declareCommand<BiomesCommand>};
