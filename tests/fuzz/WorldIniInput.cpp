#include "WorldIniInput.h"

#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

void RunWorldIniInput(const std::uint8_t* a_Data, std::size_t a_Size, const std::string& a_ScratchPath)
{
    std::FILE* file = std::fopen(a_ScratchPath.c_str(), "wb");
    if (file == nullptr)
    {
        std::abort(); // The scratch file must be writable, or nothing is being tested.
    }
    std::fwrite(a_Data, 1, a_Size, file);
    std::fclose(file);

    cIniFile iniFile;
    if (!iniFile.ReadFile(a_ScratchPath))
    {
        return;
    }
    bool seedIndependent = false;
    const auto generator = BiomeGenFromIni(iniFile, ReadWorldSeed(iniFile), seedIndependent);

    // Near the origin, across the negative axes and at the far edge of the coordinate range.
    BiomeMap biomes;
    const int chunks[][2] = {{0, 0}, {-1, -7}, {INT_MAX, INT_MIN}};
    for (const auto& chunk : chunks)
    {
        generator->GenerateBiomes(chunk[0], chunk[1], biomes);
        for (const BiomeType biome : biomes)
        {
            if (biome == NoBiome)
            {
                std::abort(); // Generators must decide every column.
            }
        }
    }
}
