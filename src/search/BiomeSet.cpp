/*
 * Turns a user's biome list into a set of ids and turns ids back into text for results. Reading
 * splits at commas, resolves each entry as a number or a catalogue name, and stops at the first
 * entry it can't accept, passing that entry's reason out through the reading. The label functions
 * build on one another: a set's label joins biome labels, which in turn wrap the catalogue name.
 */
#include "search/BiomeSet.h"

#include "support/NumberParsing.h"
#include "support/StringUtils.h"

#include <algorithm>

namespace search
{

namespace
{

constexpr std::size_t MaxCloseNames = 5;

bool isDigits(std::string_view a_Text)
{
    // The empty check matters because all_of is true for an empty range.
    return !a_Text.empty() && std::all_of(a_Text.begin(), a_Text.end(),
                                          [](char a_Byte) { return (a_Byte >= '0') && (a_Byte <= '9'); });
}

/** One entry of a list: a decimal id or a catalogue name; NoBiome with a reason otherwise. */
BiomeType readBiomeEntry(std::string_view a_Entry, std::string& a_Error)
{
    if (isDigits(a_Entry))
    {
        const std::optional<int> number = parseInt(a_Entry);
        // The parsed number is written out again before the lookup, so the catalogue sees its
        // plain form: an entry parsed as 7 is looked up as "7", whatever leading zeros it had.
        const BiomeType biome = number ? BiomeFromString(std::to_string(*number)) : NoBiome;
        if (biome == NoBiome)
        {
            a_Error = "biome id " + std::string(a_Entry) + " is not a catalogue id (0 .. 39 or 129 .. 167)";
        }
        return biome;
    }
    for (const cBiomeName& row : BiomeCatalogue())
    {
        if (CompareIgnoringCase(std::string(a_Entry), row.m_Name) == 0)
        {
            return row.m_Biome;
        }
    }
    a_Error = "unknown biome \"" + std::string(a_Entry) + "\"";
    const std::vector<std::string> close = closeBiomeNames(a_Entry);
    if (close.empty())
    {
        a_Error += " ('biomemap biomes' lists the catalogue)";
    }
    else
    {
        a_Error += "; close names: ";
        for (std::size_t k = 0; k < close.size(); ++k)
        {
            a_Error += (k == 0 ? "" : ", ") + close[k];
        }
    }
    return NoBiome;
}

} // namespace

std::vector<BiomeType> BiomeSet::members() const
{
    std::vector<BiomeType> members;
    // Walking the ids upwards fixes the order whatever the list said: "23,Jungle" gives 21, then
    // 23.
    for (int id = 0; id < IdLimit; ++id)
    {
        if (m_Members.test(static_cast<unsigned>(id)))
        {
            members.push_back(static_cast<BiomeType>(id));
        }
    }
    return members;
}

BiomeListReading readBiomeList(std::string_view a_Text)
{
    BiomeListReading reading;
    if (TrimBlanksView(a_Text).empty())
    {
        reading.m_Error = "the biome list is empty";
        return reading;
    }
    BiomeSet set;
    std::size_t start = 0;
    // The comparison includes the end so that a trailing comma is noticed: in "Jungle," the comma
    // is at 6, start becomes 7, which equals the size, and one more pass finds an empty entry.
    // After a last entry without a comma, start is size + 1 and the loop ends.
    while (start <= a_Text.size())
    {
        const std::size_t comma = std::min(a_Text.find(',', start), a_Text.size());
        const std::string_view entry = TrimBlanksView(a_Text.substr(start, comma - start));
        if (entry.empty())
        {
            reading.m_Error = "the biome list \"" + std::string(a_Text) + "\" has an empty entry";
            return reading;
        }
        const BiomeType biome = readBiomeEntry(entry, reading.m_Error);
        if (biome == NoBiome)
        {
            return reading;
        }
        // A biome listed twice sets the same bit again, so duplicates are harmless.
        set.add(biome);
        start = comma + 1;
    }
    // The set is handed over after the last entry has been read, so a refused list never yields a
    // partial set.
    reading.m_Set = set;
    return reading;
}

std::vector<std::string> closeBiomeNames(std::string_view a_Text)
{
    std::vector<std::string_view> names;
    for (const cBiomeName& row : BiomeCatalogue())
    {
        names.emplace_back(row.m_Name);
    }
    return CloseNames(a_Text, names, MaxCloseNames);
}

std::string biomeName(BiomeType a_Biome)
{
    for (const cBiomeName& row : BiomeCatalogue())
    {
        if (row.m_Biome == a_Biome)
        {
            return row.m_Name;
        }
    }
    return "biome " + std::to_string(static_cast<int>(a_Biome));
}

std::string biomeLabel(BiomeType a_Biome)
{
    return biomeName(a_Biome) + " (" + std::to_string(static_cast<int>(a_Biome)) + ")";
}

std::string biomeSetLabel(const BiomeSet& a_Set)
{
    std::string label;
    for (const BiomeType biome : a_Set.members())
    {
        // The separator goes before every label but the first; an empty set gives an empty string.
        label += (label.empty() ? "" : ", ") + biomeLabel(biome);
    }
    return label;
}

} // namespace search
