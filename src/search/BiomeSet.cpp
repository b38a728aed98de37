#include "search/BiomeSet.h"

#include "support/NumberParsing.h"
#include "support/StringUtils.h"

#include <algorithm>
#include <cctype>

namespace search
{

namespace
{

constexpr std::size_t MaxCloseNames = 5;

char lowerCase(char a_Byte)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(a_Byte)));
}

/** The Levenshtein distance between the two texts, ignoring letter case. */
std::size_t editDistance(std::string_view a_From, std::string_view a_To)
{
    std::vector<std::size_t> previous(a_To.size() + 1);
    std::vector<std::size_t> current(a_To.size() + 1);
    for (std::size_t j = 0; j <= a_To.size(); ++j)
    {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a_From.size(); ++i)
    {
        current[0] = i;
        for (std::size_t j = 1; j <= a_To.size(); ++j)
        {
            const std::size_t substitution =
                previous[j - 1] + ((lowerCase(a_From[i - 1]) == lowerCase(a_To[j - 1])) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[a_To.size()];
}

bool startsWithIgnoringCase(std::string_view a_Text, std::string_view a_Prefix)
{
    return (a_Prefix.size() <= a_Text.size()) &&
           std::equal(a_Prefix.begin(), a_Prefix.end(), a_Text.begin(),
                      [](char a_A, char a_B) { return lowerCase(a_A) == lowerCase(a_B); });
}

bool isDigits(std::string_view a_Text)
{
    return !a_Text.empty() && std::all_of(a_Text.begin(), a_Text.end(),
                                          [](char a_Byte) { return (a_Byte >= '0') && (a_Byte <= '9'); });
}

/** One entry of a list: a decimal id or a catalogue name; NoBiome with a reason otherwise. */
BiomeType readBiomeEntry(std::string_view a_Entry, std::string& a_Error)
{
    if (isDigits(a_Entry))
    {
        const std::optional<int> number = parseInt(a_Entry);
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
        set.add(biome);
        start = comma + 1;
    }
    reading.m_Set = set;
    return reading;
}

std::vector<std::string> closeBiomeNames(std::string_view a_Text)
{
    // A name is close when a third of its letters or fewer (at least one) would have to change, or when
    // the text begins it.
    struct Candidate
    {
        std::size_t m_Distance;
        const char* m_Name;
    };
    std::vector<Candidate> candidates;
    for (const cBiomeName& row : BiomeCatalogue())
    {
        const std::string_view name = row.m_Name;
        const std::size_t distance = editDistance(a_Text, name);
        const std::size_t allowed = std::max<std::size_t>(1, name.size() / 3);
        if ((distance <= allowed) || ((a_Text.size() >= 3) && startsWithIgnoringCase(name, a_Text)))
        {
            candidates.push_back({distance, row.m_Name});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a_A, const Candidate& a_B)
                     { return a_A.m_Distance < a_B.m_Distance; });
    std::vector<std::string> names;
    for (std::size_t k = 0; (k < candidates.size()) && (k < MaxCloseNames); ++k)
    {
        names.emplace_back(candidates[k].m_Name);
    }
    return names;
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
        label += (label.empty() ? "" : ", ") + biomeLabel(biome);
    }
    return label;
}

} // namespace search
