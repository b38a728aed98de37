#pragma once

// The biomes a search looks for: a set of catalogue ids, read from a list such as "Jungle,JungleHills,23".

#include "generating/BiomeDef.h"

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search
{

/** A set of biome ids; ids outside 0 .. 255 are never members. */
class BiomeSet
{
public:
    static constexpr int IdLimit = 256;

    void add(BiomeType a_Biome) { m_Members.set(static_cast<unsigned>(a_Biome)); }

    bool contains(BiomeType a_Biome) const
    {
        return (static_cast<unsigned>(a_Biome) < IdLimit) && m_Members.test(static_cast<unsigned>(a_Biome));
    }

    bool empty() const { return m_Members.none(); }

    /** Whether no member is among a_Ids, a set of ids as generators give it. */
    bool disjointFrom(const std::bitset<IdLimit>& a_Ids) const { return (m_Members & a_Ids).none(); }

    /** The members in ascending order. */
    std::vector<BiomeType> members() const;

    bool operator==(const BiomeSet& a_Other) const { return m_Members == a_Other.m_Members; }

private:
    std::bitset<IdLimit> m_Members;
};

/** A biome list as the user wrote it, read or refused. */
struct BiomeListReading
{
    std::optional<BiomeSet> m_Set;
    std::string m_Error; ///< why the list was refused, when m_Set is empty
};

/**
 * Reads a comma-separated list of biomes, each a catalogue name in any letter case or a decimal id
 * that biome lists accept; blanks around the entries are ignored. An empty list or entry, or an
 * unknown name, is refused; the reason for an unknown name lists the catalogue names close to it.
 */
BiomeListReading readBiomeList(std::string_view a_Text);

/** The catalogue names closest to a_Text (by edit distance, ignoring case), best first; at most a few. */
std::vector<std::string> closeBiomeNames(std::string_view a_Text);

/** The biome's first catalogue name, or "biome N" for an id without one. */
std::string biomeName(BiomeType a_Biome);

/** "Jungle (21)": the name and the id, as results show a biome. */
std::string biomeLabel(BiomeType a_Biome);

/** The labels of the members joined with ", ", e.g. "Jungle (21), JungleHills (22)". */
std::string biomeSetLabel(const BiomeSet& a_Set);

} // namespace search
