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

} // namespace

void cBiomeGenList::ParseBiomeList(const std::string& a_BiomeList, cWarningSink& a_Warnings)
{
    // One pass over the text without splitting it first, so that time and memory depend on the
    // capped list rather than on the length of the text (which may be megabytes of commas).
    cRepeatedWarning countWarnings("Cannot decode biome count", a_Warnings);
    cRepeatedWarning nameWarnings("Cannot decode biome name", a_Warnings);
    const std::string_view text(a_BiomeList);
    long writtenEntries = 0;
    // Entries end at a comma; a comma at the very end adds no empty entry.
    for (size_t start = 0; start < text.size();)
    {
        // Commas and blanks at the start of an entry make only empty entries, which are skipped.
        while ((start < text.size()) && ((text[start] == ',') || IsBlank(text[start])))
        {
            ++start;
        }
        if (start == text.size())
        {
            break;
        }
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view entry = TrimBlanksView(text.substr(start, comma - start));
        start = comma + 1;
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

        // The count is decoded (and reported) before the name, so a fully bad entry warns twice.
        long count = DecodeRepeatCount(entry, countWarnings);
        const std::string name(entry.substr(0, entry.find(':')));
        const BiomeType biome = BiomeFromString(name);
        if (biome == NoBiome)
        {
            nameWarnings.Log("Cannot decode biome name: \"%s\"; skipping", name.c_str());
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
