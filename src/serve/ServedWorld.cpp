#include "serve/ServedWorld.h"

#include "render/BiomeColours.h"
#include "serve/GeneratorPool.h"
#include "world/WorldFingerprint.h"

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
    std::optional<World> world = World::open(a_Path, a_Error);
    if (!world)
    {
        return nullptr;
    }
    static const std::string dependencies = tileDependencies();
    std::unique_ptr<cBiomeGen> first = world->takeFirstGenerator();
    // Its warnings only repeat the world's.
    FingerprintedGenerator fingerprinted = buildFingerprinted(world->settings(), dependencies);
    auto served =
        std::make_shared<const ServedWorld>(ServedWorld{fingerprinted.m_Fingerprint, std::move(*world)});
    a_Pool.give(*served, std::nullopt, std::move(first));
    a_Pool.give(*served, std::nullopt, std::move(fingerprinted.m_Generator));
    return served;
}
