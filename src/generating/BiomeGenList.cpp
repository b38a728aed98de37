#include "generating/BiomeGenList.h"

#include "support/Logging.h"
#include "support/StringUtils.h"

#include <algorithm>
#include <climits>

namespace
{

/** The length of a view as printf's "%.*s" takes it. */
int PrintLength(std::string_view a_Text)
{
    return static_cast<int>(std::min<size_t>(a_Text.size(), INT_MAX));
}

/** The next entry of a biome list from a_Start on, without its blanks, into a_Entry, and a_Start moved
past the comma that ends it; false when only commas and blanks are left. Commas and blanks at the
start of an entry make only empty entries, which are skipped, so a comma at the very end adds none. */
bool NextListEntry(std::string_view a_Text, size_t& a_Start, std::string_view& a_Entry)
{
    while ((a_Start < a_Text.size()) && ((a_Text[a_Start] == ',') || IsBlank(a_Text[a_Start])))
    {
        ++a_Start;
    }
    if (a_Start >= a_Text.size())
    {
        return false;
    }
    const size_t comma = std::min(a_Text.find(',', a_Start), a_Text.size());
    a_Entry = TrimBlanksView(a_Text.substr(a_Start, comma - a_Start));
    a_Start = comma + 1;
    return true;
}

} // namespace

void cBiomeGenList::ParseBiomeList(const std::string& a_BiomeList, cWarningSink& a_Warnings)
{
    // One pass over the text without splitting it first, so that time and memory depend on the
    // capped list rather than on the length of the text (which may be megabytes of commas).
    cRepeatedWarning countWarnings("Cannot decode biome count", a_Warnings);
    cRepeatedWarning nameWarnings("Cannot decode biome name", a_Warnings);
    const std::string_view text(a_BiomeList);
    long writtenEntries = 0;
    size_t start = 0;
    for (std::string_view entry; NextListEntry(text, start, entry);)
    {
        const long room = MaxListLength - static_cast<long>(m_BiomeList.size());
        if (room == 0)
        {
            a_Warnings.WarnFormatted(
                "Biome list is full at %d entries; skipping \"%.*s\" and all entries after it.",
                MaxListLength, PrintLength(entry), entry.data());
            break;
        }
        // No list can use more written entries than it may hold, so a longer text is cut, which
        // bounds the time spent on a text of many bad entries.
        if (writtenEntries == MaxListLength)
        {
            a_Warnings.WarnFormatted(
                "Biome list has more than %d entries; skipping \"%.*s\" and all entries after it.",
                MaxListLength, PrintLength(entry), entry.data());
            break;
        }
        ++writtenEntries;
        long count = 0;
        const BiomeType biome = DecodeEntry(entry, countWarnings, nameWarnings, count);
        if (biome == NoBiome)
        {
            continue;
        }
        if (count > room)
        {
            a_Warnings.WarnFormatted(
                "Biome count of \"%.*s\" exceeds the list limit of %d entries; using %ld.",
                PrintLength(entry), entry.data(), MaxListLength, room);
            count = room;
        }
        m_BiomeList.insert(m_BiomeList.end(), static_cast<size_t>(count), biome);
    }
    countWarnings.LogSummary();
    nameWarnings.LogSummary();

    if (m_BiomeList.empty())
    {
        m_BiomeList.assign(DefaultBiomeList.begin(), DefaultBiomeList.end());
    }
    m_BiomeCount = static_cast<int>(m_BiomeList.size());
    m_CellValueModulo = cExactModulo(static_cast<std::uint32_t>(m_BiomeCount));
}

BiomeType cBiomeGenList::DecodeEntry(std::string_view a_Entry, cRepeatedWarning& a_CountWarnings,
                                     cRepeatedWarning& a_NameWarnings, long& a_Count)
{
    // The count is decoded (and reported) before the name, so a fully bad entry warns twice.
    a_Count = DecodeRepeatCount(a_Entry, a_CountWarnings);
    const std::string name(a_Entry.substr(0, a_Entry.find(':')));
    const BiomeType biome = BiomeFromString(name);
    if (biome == NoBiome)
    {
        a_NameWarnings.Log("Cannot decode biome name: \"%s\"; skipping", name.c_str());
    }
    return biome;
}

long cBiomeGenList::DecodeRepeatCount(std::string_view a_Entry, cRepeatedWarning& a_Warnings)
{
    // The count is the part between the first and the second colon; a colon at the very end of
    // the entry gives no count.
    const size_t colon = a_Entry.find(':');
    if ((colon == std::string_view::npos) || (colon + 1 == a_Entry.size()))
    {
        return 1;
    }
    const std::string_view rest = a_Entry.substr(colon + 1);
    const std::string countText(rest.substr(0, rest.find(':')));
    const long count = StringToLong(countText);
    if (count <= 0)
    {
        a_Warnings.Log("Cannot decode biome count: \"%s\"; using 1.", countText.c_str());
        return 1;
    }
    return count;
}

void cBiomeGenList::FillBiomesForCellValues(const int* a_CellValues, BiomeMap& a_BiomeMap) const
{
    // Neighbouring columns mostly share a cell, and the biome of its value costs a division.
    int lastValue = a_CellValues[0];
    BiomeType lastBiome = BiomeForCellValue(lastValue);
    for (std::size_t column = 0; column < a_BiomeMap.size(); column++)
    {
        if (a_CellValues[column] != lastValue)
        {
            lastValue = a_CellValues[column];
            lastBiome = BiomeForCellValue(lastValue);
        }
        a_BiomeMap[column] = lastBiome;
    }
}

void cBiomeGenList::WriteTileBiomes(const sGridTile& a_Tile, const int* a_CellValues, int a_GridWidth,
                                    BiomeType* a_Out) const
{
    int lastValue = a_CellValues[0];
    BiomeType lastBiome = BiomeForCellValue(lastValue);
    for (int j = 0; j < a_Tile.m_Height; j++)
    {
        BiomeType* row = a_Out + GridIndex(a_Tile.m_FirstI, a_Tile.m_FirstJ + j, a_GridWidth);
        const int* values = a_CellValues + a_Tile.m_Width * j;
        for (int i = 0; i < a_Tile.m_Width; i++)
        {
            if (values[i] != lastValue)
            {
                lastValue = values[i];
                lastBiome = BiomeForCellValue(lastValue);
            }
            row[i] = lastBiome;
        }
    }
}

BiomeIdSet cBiomeGenList::PossibleBiomes() const
{
    BiomeIdSet biomes;
    for (const BiomeType biome : m_BiomeList)
    {
        biomes.set(static_cast<std::size_t>(biome));
    }
    return biomes;
}
