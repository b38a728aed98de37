#pragma once

// The conditions of a seed search, as the user writes them:
//   BIOMES within R [of X,Z]          some sampled column within R blocks has one of the biomes
//   no BIOMES within R [of X,Z]       none has
//   BIOMES covers at least P% within R [of X,Z], ... at most P% ...   a share of the sampled columns
//   BIOMES at X,Z                     that block has one of the biomes
//   BIOMES patch of at least A within R [of X,Z]   the largest group of sampled columns of the
//                                     biomes, joined one step apart along X or Z, covers A blocks
//   at least K biomes within R [of X,Z]   the sampled columns hold K distinct biomes
// ConditionExpression combines them with and, or, not and parentheses.

#include "search/BiomeSet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search
{

enum class ConditionKind
{
    Within,
    NoneWithin,
    CoversAtLeast,
    CoversAtMost,
    At,
    Patch,
    Variety,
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
    int m_Amount = 0;   ///< "patch": the least area in blocks; "biomes": the least count of biomes
    std::string m_Text; ///< as written

    /** Whether the condition looks at a disc of sampled columns (every kind but "at"). */
    bool usesDisc() const { return m_Kind != ConditionKind::At; }
};

struct ConditionReading
{
    std::optional<SeedCondition> m_Condition;
    std::string m_Error; ///< names the word that could not be read, when m_Condition is empty
};

/** A word of a condition's text: blank-separated, a biome list with blanks after its commas joined
into one, each parenthesis a word of its own. */
struct ConditionWord
{
    std::string m_Text;
    std::size_t m_Number; ///< 1-based, for messages
    std::size_t m_Begin;  ///< its bytes in the text
    std::size_t m_End;
};

std::vector<ConditionWord> splitConditionWords(std::string_view a_Text);

/** The failure of reading a_Text at a_Word: `cannot read "W" (word N of "TEXT"): REASON`. */
std::string wordError(std::string_view a_Text, const ConditionWord& a_Word, const std::string& a_Reason);

/** The failure of a_Text ending early: `the condition "TEXT" ends after "W": expected EXPECTED`. */
std::string endError(std::string_view a_Text, const std::vector<ConditionWord>& a_Words,
                     const std::string& a_Expected);

/** Reads the condition of words a_First .. a_End - 1 of a_Text (split by splitConditionWords); a word
after them, when there is one, is where a condition cut short fails. */
ConditionReading readSeedCondition(std::string_view a_Text, const std::vector<ConditionWord>& a_Words,
                                   std::size_t a_First, std::size_t a_End);

/** Reads one condition. Words are separated by blanks; the entries of a biome list may have blanks
after their commas. Radii are 0 .. the int range, shares 0 to 100 with up to two decimals, blocks in
the int range; anything else is refused with a reason that points at the word. */
ConditionReading readSeedCondition(std::string_view a_Text);

} // namespace search
