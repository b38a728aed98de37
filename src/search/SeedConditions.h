#pragma once

// The conditions of a seed search, as the user writes them:
//   BIOMES within R [of X,Z]          some sampled column within R blocks has one of the biomes
//   no BIOMES within R [of X,Z]       none has
//   BIOMES covers at least P% within R [of X,Z], ... at most P% ...   a share of the sampled columns
//   BIOMES at X,Z                     that block has one of the biomes

#include "search/BiomeSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace search
{

enum class ConditionKind
{
    Within,
    NoneWithin,
    CoversAtLeast,
    CoversAtMost,
    At,
};

struct SeedCondition
{
    /** Shares are held in hundredths of a percent: 10000 is 100%. */
    static constexpr int WholeShare = 10000;

    ConditionKind m_Kind = ConditionKind::Within;
    BiomeSet m_Biomes;
    int m_X = 0; ///< the centre of the disc, or the block of "at"
    int m_Z = 0;
    int m_Radius = 0;
    int m_Share = 0;    ///< of the "covers" kinds, 0 .. WholeShare
    std::string m_Text; ///< as written

    /** Whether the condition looks at a disc of sampled columns (every kind but "at"). */
    bool usesDisc() const { return m_Kind != ConditionKind::At; }
};

struct ConditionReading
{
    std::optional<SeedCondition> m_Condition;
    std::string m_Error; ///< names the word that could not be read, when m_Condition is empty
};

/** Reads one condition. Words are separated by blanks; the entries of a biome list may have blanks
after their commas. Radii are 0 .. the int range, shares 0 to 100 with up to two decimals, blocks in
the int range; anything else is refused with a reason that points at the word. */
ConditionReading readSeedCondition(std::string_view a_Text);

} // namespace search
