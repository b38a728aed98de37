#include "serve/ServedWorld.h"

#include "serve/GeneratorPool.h"

std::shared_ptr<const ServedWorld> loadServedWorld(const std::string& a_Path, std::int64_t a_Generation,
                                                   GeneratorPool& a_Pool, std::string& a_Error)
{
    std::optional<World> world = a_Pool.openWorld(a_Path, a_Error);
    if (!world)
    {
        return nullptr;
    }
    std::unique_ptr<cBiomeGen> generator = world->takeFirstGenerator();
    auto served = std::make_shared<const ServedWorld>(ServedWorld{a_Generation, std::move(*world)});
    a_Pool.give(*served, std::nullopt, std::move(generator));
    return served;
}
