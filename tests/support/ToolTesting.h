#pragma once

// Helpers shared by the biomemap tests: the example worlds, in-process rendering and comparison.

#include "render/MapRenderer.h"
#include "support/PictureTesting.h"
#include "world/World.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/** The world.ini of the example of that name. */
inline std::string examplePath(const std::string& a_Name)
{
    return std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples/" + a_Name + "/world.ini";
}

/** The names of all examples, sorted. */
inline std::vector<std::string> exampleNames()
{
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(BIOMEVIEWER_SOURCE_DIR) + "/examples"))
    {
        if (std::filesystem::exists(entry.path() / "world.ini"))
        {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

/** The settings of a world file as World::open reads them; nothing, with the reason, when it cannot be read.
 */
inline std::optional<WorldSettings> openSettings(const std::string& a_Path, std::string& a_Error)
{
    const std::optional<World> world = World::open(a_Path, a_Error);
    return world ? std::optional<WorldSettings>(world->settings()) : std::nullopt;
}

/** The settings of an example; fails the test when the file cannot be read. */
inline std::optional<WorldSettings> loadExample(const std::string& a_Name)
{
    std::string error;
    auto world = openSettings(examplePath(a_Name), error);
    EXPECT_TRUE(world) << error;
    return world;
}

/** a_Count independent generators of the world. */
inline GeneratorList createGenerators(const WorldSettings& a_World, std::size_t a_Count)
{
    GeneratorList generators;
    while (generators.size() < a_Count)
    {
        generators.push_back(a_World.createGenerator());
    }
    return generators;
}

/** The picture of the view, rendered in-process with a_Threads workers. */
inline QImage renderPicture(const WorldSettings& a_World, const MapView& a_View, std::size_t a_Threads)
{
    GeneratorList generators = createGenerators(a_World, a_Threads);
    return toQImage(MapRenderer(a_View).render(generators));
}

/** Whether both images have the same size, format and pixel bytes (the padding at line ends aside). */
inline bool haveSamePixels(const QImage& a_Image1, const QImage& a_Image2)
{
    if ((a_Image1.size() != a_Image2.size()) || (a_Image1.format() != a_Image2.format()))
    {
        return false;
    }
    const auto lineBytes = static_cast<std::size_t>(a_Image1.width()) * 4;
    for (int y = 0; y < a_Image1.height(); ++y)
    {
        if (std::memcmp(a_Image1.constScanLine(y), a_Image2.constScanLine(y), lineBytes) != 0)
        {
            return false;
        }
    }
    return true;
}
