#include "serve/ServedWorld.h"

#include "render/BiomeColours.h"
#include "serve/GeneratorPool.h"
#include "world/GeneratorKind.h"

namespace
{

/** What the tiles depend on besides the settings: the colour of every biome value and the version
 * of the program that draws and encodes them. */
std::string tileDependencies()
{
    std::string bytes = "colours";
    for (int biome = -1; biome <= 256; ++biome)
    {
        const std::uint32_t colour = BiomeColour(biome);
        for (int shift = 0; shift < 32; shift += 8)
        {
            bytes += static_cast<char>((colour >> shift) & 0xFFu);
        }
    }
    return bytes + "version " BIOMEMAP_VERSION;
}

} // namespace

std::shared_ptr<const ServedWorld> loadServedWorld(const std::string& a_Path, GeneratorPool& a_Pool,
                                                   std::string& a_Error)
{
    std::optional<WorldSettings> settings = WorldSettings::load(a_Path, a_Error);
    if (!settings)
    {
        return nullptr;
    }
    static const std::string dependencies = tileDependencies();
    std::vector<std::string> warnings;
    FingerprintedGenerator built = a_Pool.createCollectingWarnings(*settings, dependencies, warnings);
    auto world = std::make_shared<const ServedWorld>(ServedWorld{built.m_Fingerprint, std::move(*settings),
                                                                 generatorKindName(*built.m_Generator),
                                                                 std::move(warnings)});
    a_Pool.give(*world, std::nullopt, std::move(built.m_Generator));
    return world;
}
