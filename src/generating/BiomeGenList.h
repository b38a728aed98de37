#pragma once

#include "generating/BiomeGen.h"
#include "generating/GridCoords.h"
#include "noise/ExactModulo.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class cRepeatedWarning;
class cWarningSink;

/** Base of the generators that choose, by index, from a user-written list of biomes. */
class cBiomeGenList : public cBiomeGen
{
public:
    /** The list used when the list text names no biome: ids 0 to 22 without 8 and 9. */
    static constexpr std::array<BiomeType, 21> DefaultBiomeList = {
        biOcean,       biPlains,       biDesert,         biExtremeHills,     biForest,
        biTaiga,       biSwampland,    biRiver,          biFrozenOcean,      biFrozenRiver,
        biIcePlains,   biIceMountains, biMushroomIsland, biMushroomShore,    biBeach,
        biDesertHills, biForestHills,  biTaigaHills,     biExtremeHillsEdge, biJungle,
        biJungleHills,
    };

    /** The most entries a list may hold, repeats included, so that no repeat count exhausts memory. */
    static constexpr int MaxListLength = 65536;

    /** The biomes of the list: each entry is the biome of some cells, squares or values. */
    BiomeIdSet PossibleBiomes() const override;

protected:
    /** Appends the biomes of a text such as "Ocean:3, Plains, 4:2" and sets m_BiomeCount (at least 1).
    Of each kind of warning about bad entries the first few go to a_Warnings, then one line with how
    many more there were. */
    void ParseBiomeList(const std::string& a_BiomeList, cWarningSink& a_Warnings);

    /** The entry that a Voronoi cell value (0 .. 2147483647) selects. */
    BiomeType BiomeForCellValue(int a_CellValue) const
    {
        // Cell values are not negative, so the unsigned remainder is the truncating one.
        return m_BiomeList[m_CellValueModulo(static_cast<std::uint32_t>(a_CellValue / 8))];
    }

    /** The entries that the cell values of a chunk's columns, in map order, select. */
    void FillBiomesForCellValues(const int* a_CellValues, BiomeMap& a_BiomeMap) const;

    /** The entries that the cell values of a grid tile's columns (i + tile width * j) select, written to
    their places in the row-major output of a grid a_GridWidth columns wide. */
    void WriteTileBiomes(const sGridTile& a_Tile, const int* a_CellValues, int a_GridWidth,
                         BiomeType* a_Out) const;

    std::vector<BiomeType> m_BiomeList;
    int m_BiomeCount = 0;

private:
    /** The remainder by m_BiomeCount, without a division per cell value. */
    cExactModulo m_CellValueModulo{1};

    /** The biome of an entry such as "Ocean:3", and its repeat count into a_Count; NoBiome for a name
    that cannot be decoded, which a_NameWarnings reports (a count, a_CountWarnings). */
    static BiomeType DecodeEntry(std::string_view a_Entry, cRepeatedWarning& a_CountWarnings,
                                 cRepeatedWarning& a_NameWarnings, long& a_Count);

    /** Decodes the repeat count of an entry such as "Ocean:3"; 1 when there is none or it is unusable,
    which a_Warnings reports. */
    static long DecodeRepeatCount(std::string_view a_Entry, cRepeatedWarning& a_Warnings);
};
