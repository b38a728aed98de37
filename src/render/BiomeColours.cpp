#include "render/BiomeColours.h"

#include <cstring>
#include <iterator>

namespace
{

/** One biome's colour as it appears on screen. */
struct BiomeColourRow
{
    int m_Biome;
    std::uint8_t m_Red;
    std::uint8_t m_Green;
    std::uint8_t m_Blue;
};

// clang-format off
constexpr BiomeColourRow ColourRows[] = {
    {0, 112, 0, 0},       // Ocean
    {1, 96, 179, 141},    // Plains
    {2, 24, 148, 250},    // Desert
    {3, 96, 96, 96},      // ExtremeHills
    {4, 33, 102, 5},      // Forest
    {5, 89, 102, 11},     // Taiga
    {6, 218, 255, 47},    // Swampland
    {7, 175, 48, 48},     // River
    {8, 0, 0, 127},       // Hell / Nether
    {9, 255, 127, 0},     // Sky / End
    {10, 223, 160, 160},  // FrozenOcean
    {11, 255, 160, 160},  // FrozenRiver
    {12, 255, 255, 255},  // IcePlains / Tundra
    {13, 160, 160, 160},  // IceMountains
    {14, 255, 0, 255},    // MushroomIsland
    {15, 255, 0, 160},    // MushroomShore
    {16, 85, 222, 250},   // Beach
    {17, 18, 95, 210},    // DesertHills
    {18, 28, 85, 34},     // ForestHills
    {19, 51, 57, 22},     // TaigaHills
    {20, 127, 143, 127},  // ExtremeHillsEdge
    {21, 9, 123, 83},     // Jungle
    {22, 5, 66, 44},      // JungleHills
    {23, 23, 139, 98},    // JungleEdge
    {24, 48, 0, 0},       // DeepOcean
    {25, 132, 162, 162},  // StoneBeach
    {26, 192, 240, 250},  // ColdBeach
    {27, 68, 116, 48},    // BirchForest
    {28, 50, 95, 31},     // BirchForestHills
    {29, 26, 81, 64},     // RoofedForest
    {30, 74, 85, 49},     // ColdTaiga
    {31, 114, 125, 89},   // ColdTaigaHills
    {32, 81, 102, 89},    // MegaTaiga
    {33, 89, 102, 89},    // MegaTaigaHills
    {34, 80, 112, 80},    // ExtremeHillsPlus
    {35, 95, 178, 189},   // Savanna
    {36, 100, 157, 167},  // SavannaPlateau
    {37, 21, 69, 217},    // Mesa
    {38, 101, 151, 176},  // MesaPlateauF
    {39, 101, 140, 202},  // MesaPlateau
    {129, 136, 219, 181}, // SunflowerPlains
    {130, 64, 188, 255},  // DesertM
    {131, 136, 136, 136}, // ExtremeHillsM
    {132, 73, 142, 45},   // FlowerForest
    {133, 129, 142, 51},  // TaigaM
    {134, 178, 249, 7},   // SwamplandM
    {140, 220, 220, 180}, // IcePlainsSpikes
    {149, 49, 163, 123},  // JungleM
    {151, 23, 139, 98},   // JungleEdgeM
    {155, 108, 156, 88},  // BirchForestM
    {156, 90, 135, 71},   // BirchForestHillsM
    {157, 66, 121, 104},  // RoofedForestM
    {158, 54, 63, 36},    // ColdTaigaM
    {160, 62, 79, 69},    // MegaSpruceTaiga
    {161, 78, 79, 69},    // MegaSpruceTaigaHills
    {162, 120, 152, 120}, // ExtremeHillsPlusM
    {163, 135, 218, 229}, // SavannaM
    {164, 116, 157, 167}, // SavannaPlateauM
    {165, 61, 109, 255},  // MesaBryce
    {166, 141, 191, 216}, // MesaPlateauFM
    {167, 141, 180, 242}, // MesaPlateauM
};
// clang-format on

/** The pixel of every biome value without a colour of its own: grey 127 with alpha byte 127. */
constexpr std::uint32_t DefaultColour = 0x7F7F7F7Fu;

constexpr std::array<std::uint32_t, 256> BuildColourTable()
{
    std::array<std::uint32_t, 256> table{};
    for (auto& entry : table)
    {
        entry = DefaultColour;
    }
    for (const auto& row : ColourRows)
    {
        table[static_cast<std::size_t>(row.m_Biome)] =
            0xFF000000u | (std::uint32_t{row.m_Red} << 16) | (std::uint32_t{row.m_Green} << 8) | row.m_Blue;
    }
    return table;
}

constexpr std::uint32_t SwapRedAndBlue(std::uint32_t a_Pixel)
{
    return (a_Pixel & 0xFF00FF00u) | ((a_Pixel >> 16) & 0xFFu) | ((a_Pixel & 0xFFu) << 16);
}

/** a_Table with the red and blue bytes of every entry swapped. */
constexpr std::array<std::uint32_t, 256> SwapRedAndBlue(const std::array<std::uint32_t, 256>& a_Table)
{
    std::array<std::uint32_t, 256> swapped{};
    for (std::size_t i = 0; i < a_Table.size(); ++i)
    {
        swapped[i] = SwapRedAndBlue(a_Table[i]);
    }
    return swapped;
}

// Built at compile time, so they are complete before any code runs and never change: every thread
// reads them without a lock.
constexpr std::array<std::uint32_t, 256> ClassicTable = BuildColourTable();
constexpr std::array<std::uint32_t, 256> NaturalTable = SwapRedAndBlue(ClassicTable);

constexpr const std::array<std::uint32_t, 256>& ColourTable(BiomePalette a_Palette)
{
    return (a_Palette == BiomePalette::Natural) ? NaturalTable : ClassicTable;
}

struct PaletteName
{
    BiomePalette m_Palette;
    const char* m_Name;
};

constexpr PaletteName PaletteNames[] = {
    {BiomePalette::Classic, "classic"},
    {BiomePalette::Natural, "natural"},
};

} // namespace

const char* biomePaletteName(BiomePalette a_Palette)
{
    for (const PaletteName& entry : PaletteNames)
    {
        if (entry.m_Palette == a_Palette)
        {
            return entry.m_Name;
        }
    }
    return PaletteNames[0].m_Name;
}

std::optional<BiomePalette> biomePaletteNamed(std::string_view a_Name)
{
    for (const PaletteName& entry : PaletteNames)
    {
        if (a_Name == entry.m_Name)
        {
            return entry.m_Palette;
        }
    }
    return std::nullopt;
}

std::string biomePaletteNameList()
{
    std::string list;
    for (std::size_t i = 0; i < std::size(PaletteNames); ++i)
    {
        list += (i == 0) ? "" : (i + 1 == std::size(PaletteNames)) ? " or " : ", ";
        list += PaletteNames[i].m_Name;
    }
    return list;
}

std::uint32_t BiomeColour(int a_Biome, BiomePalette a_Palette)
{
    const std::array<std::uint32_t, 256>& table = ColourTable(a_Palette);
    if ((a_Biome < 0) || (a_Biome >= static_cast<int>(table.size())))
    {
        return DefaultColour;
    }
    return table[static_cast<std::size_t>(a_Biome)];
}

std::uint32_t repaintPixel(std::uint32_t a_ClassicPixel, BiomePalette a_Palette)
{
    return (a_Palette == BiomePalette::Natural) ? SwapRedAndBlue(a_ClassicPixel) : a_ClassicPixel;
}

void BiomeMapToImage(const BiomeMap& a_BiomeMap, ChunkImage& a_Image, BiomePalette a_Palette)
{
    static_assert(sizeof(ChunkImage) == sizeof(std::uint32_t) * std::tuple_size_v<BiomeMap>);
    for (std::size_t i = 0; i < a_BiomeMap.size(); ++i)
    {
        // A pixel is one host-order word, exactly what a Picture keeps in memory.
        const std::uint32_t pixel = BiomeColour(a_BiomeMap[i], a_Palette);
        std::memcpy(a_Image.data() + 4 * i, &pixel, sizeof(pixel));
    }
}
