#include "serve/ServedWorld.h"

#include "serve/GeneratorPool.h"
#include "world/GeneratorKind.h"

std::shared_ptr<const ServedWorld> loadServedWorld(const std::string& a_Path, std::int64_t a_Generation,
                                                   GeneratorPool& a_Pool, std::string& a_Error)
{
    std::optional<WorldSettings> settings = WorldSettings::load(a_Path, a_Error);
    if (!settings)
    {
        return nullptr;
    }
    std::vector<std::string> warnings;
    std::unique_ptr<cBiomeGen> generator = a_Pool.createCollectingWarnings(*settings, warnings);
    auto world = std::make_shared<const ServedWorld>(
        ServedWorld{a_Generation, std::move(*settings), generatorKindName(*generator), std::move(warnings)});
    a_Pool.give(*world, std::nullopt, std::move(generator));
    return world;
}
