/*
 * Turns search results into a line of text or a JSON object. The functions for found columns
 * format one directly, while those for seed matches walk the evidence and look up the condition
 * each piece belongs to by its m_Term. evidenceText() and evidenceJson() then choose the wording
 * by the kind of condition and by whether it held, sharing showsNearest() for the case where a
 * nearest column is known. Nothing is kept between calls. JSON is put together by hand, so any
 * free text has to pass through jsonString().
 */
#include "search/SearchOutput.h"

#include "search/SearchMath.h"

#include <cstdio>

namespace search
{

namespace
{

// Floor division keeps chunks equally wide on both sides of zero: block -567 lies in chunk -36,
// where plain integer division would give -35.
std::int64_t chunkOf(int a_Block)
{
    return floorDiv(a_Block, 16);
}

std::string blockText(int a_X, int a_Z)
{
    return std::to_string(a_X) + "," + std::to_string(a_Z);
}

/** The share a_Matching / a_Columns in percent, rounded to two decimals, e.g. "23.41". */
std::string percentText(std::uint64_t a_Matching, std::uint64_t a_Columns)
{
    // The share is worked out in hundredths of a percent, with half the divisor added to round: 2
    // of 3 columns give (40000 + 3) / 6 = 6667, written as "66.67". No columns at all count as 0
    // rather than dividing by zero.
    const std::uint64_t hundredths =
        (a_Columns == 0) ? 0 : (a_Matching * 20000 + a_Columns) / (2 * a_Columns);
    char text[32];
    std::snprintf(text, sizeof(text), "%llu.%02llu", static_cast<unsigned long long>(hundredths / 100),
                  static_cast<unsigned long long>(hundredths % 100));
    return text;
}

std::string discText(const SeedCondition& a_Condition)
{
    return "within " + std::to_string(a_Condition.m_Radius) + " of " +
           blockText(a_Condition.m_X, a_Condition.m_Z);
}

/** A patch of a_Columns columns covers a_Columns * step^2 blocks. */
std::uint64_t patchArea(std::uint64_t a_Columns, int a_Step)
{
    // Widening each factor keeps the product in 64 bits. A patch of 37 columns at step 4 covers 37
    // * 16 = 592 blocks.
    return a_Columns * static_cast<std::uint64_t>(a_Step) * static_cast<std::uint64_t>(a_Step);
}

/** Whether the evidence is the nearest column of the biomes: "within" that holds, "no" that fails. */
bool showsNearest(const SeedCondition& a_Condition, const ConditionEvidence& a_Evidence)
{
    // Must agree with the test in SeedChecker::evidence(), which fills in the position and
    // distance of the nearest column in just these two cases.
    return ((a_Condition.m_Kind == ConditionKind::Within) && a_Evidence.m_Holds) ||
           ((a_Condition.m_Kind == ConditionKind::NoneWithin) && !a_Evidence.m_Holds);
}

std::string evidenceText(const SeedCondition& a_Condition, const ConditionEvidence& a_Evidence, int a_Step)
{
    const std::string columns = std::to_string(a_Evidence.m_Columns) + " columns";
    if (showsNearest(a_Condition, a_Evidence))
    {
        return biomeLabel(a_Evidence.m_Biome) + " at X " + std::to_string(a_Evidence.m_X) + ", Z " +
               std::to_string(a_Evidence.m_Z) + " (" +
               std::to_string(roundedSqrt(a_Evidence.m_DistanceSquared)) + " blocks)";
    }
    switch (a_Condition.m_Kind)
    {
    // The nearest-column case has returned above, so both kinds get here only when no column
    // matched.
    case ConditionKind::Within:
    case ConditionKind::NoneWithin:
        return "no " + biomeSetLabel(a_Condition.m_Biomes) + " " + discText(a_Condition) + " (" + columns +
               ")";
    case ConditionKind::CoversAtLeast:
    case ConditionKind::CoversAtMost:
        return biomeSetLabel(a_Condition.m_Biomes) + " covers " +
               percentText(a_Evidence.m_Matching, a_Evidence.m_Columns) + "% " + discText(a_Condition) +
               " (" + std::to_string(a_Evidence.m_Matching) + " of " + columns + ")";
    case ConditionKind::At:
        return biomeLabel(a_Evidence.m_Biome) + " at X " + std::to_string(a_Evidence.m_X) + ", Z " +
               std::to_string(a_Evidence.m_Z);
    case ConditionKind::Patch:
        // Without a patch the evidence has no biome or position to show, so the wording leaves
        // them out.
        if (a_Evidence.m_Matching == 0)
        {
            return "no patch of " + biomeSetLabel(a_Condition.m_Biomes) + " " + discText(a_Condition) + " (" +
                   columns + ")";
        }
        return "largest patch " + std::to_string(patchArea(a_Evidence.m_Matching, a_Step)) + " blocks of " +
               biomeSetLabel(a_Condition.m_Biomes) + " " + discText(a_Condition) + ", " +
               biomeLabel(a_Evidence.m_Biome) + " at X " + std::to_string(a_Evidence.m_X) + ", Z " +
               std::to_string(a_Evidence.m_Z) + " (" + std::to_string(a_Evidence.m_Matching) + " of " +
               columns + ")";
    case ConditionKind::Variety:
        return std::to_string(a_Evidence.m_Matching) + " biomes " + discText(a_Condition) + " (" + columns +
               ")";
    }
    // Reached only by a kind that no case above handles; the text is then empty.
    return {};
}

// Builds the object piece by piece, each later piece bringing its own leading comma. "holds" is
// written only when the condition failed, so a reader must take its absence as true.
std::string evidenceJson(const SeedCondition& a_Condition, const ConditionEvidence& a_Evidence, int a_Step)
{
    std::string json = "{\"condition\": " + jsonString(a_Condition.m_Text);
    if (!a_Evidence.m_Holds)
    {
        json += ", \"holds\": false";
    }
    const auto biome = [&]
    {
        return ", \"biome\": " + std::to_string(static_cast<int>(a_Evidence.m_Biome)) +
               ", \"name\": " + jsonString(biomeName(a_Evidence.m_Biome)) +
               ", \"x\": " + std::to_string(a_Evidence.m_X) + ", \"z\": " + std::to_string(a_Evidence.m_Z);
    };
    const std::string columns = ", \"columns\": " + std::to_string(a_Evidence.m_Columns);
    if (showsNearest(a_Condition, a_Evidence))
    {
        return json + biome() +
               ", \"distance\": " + std::to_string(roundedSqrt(a_Evidence.m_DistanceSquared)) + "}";
    }
    switch (a_Condition.m_Kind)
    {
    case ConditionKind::At:
        json += biome();
        break;
    case ConditionKind::Patch:
        // The area is in blocks and depends on the step, while "patch_columns" is the count as
        // sampled: 37 columns at step 4 give 592 and 37.
        json += ", \"area\": " + std::to_string(patchArea(a_Evidence.m_Matching, a_Step)) +
                ", \"patch_columns\": " + std::to_string(a_Evidence.m_Matching);
        if (a_Evidence.m_Matching > 0)
        {
            json += biome();
        }
        json += columns;
        break;
    case ConditionKind::Variety:
        json += ", \"biomes\": " + std::to_string(a_Evidence.m_Matching) + columns;
        break;
    case ConditionKind::Within:
    case ConditionKind::NoneWithin:
    case ConditionKind::CoversAtLeast:
    case ConditionKind::CoversAtMost:
        // For the two "within" kinds this is the case without a match, so "matching" and "percent"
        // come out as zero.
        json += ", \"matching\": " + std::to_string(a_Evidence.m_Matching) +
                ", \"columns\": " + std::to_string(a_Evidence.m_Columns) +
                ", \"percent\": " + percentText(a_Evidence.m_Matching, a_Evidence.m_Columns);
        break;
    }
    return json + "}";
}

} // namespace

std::string jsonString(const std::string& a_Text)
{
    std::string json = "\"";
    for (const char byte : a_Text)
    {
        // Plain char may be signed. Without the cast a byte from 0x80 up could be negative, pass
        // the test for control characters and break a UTF-8 sequence.
        const unsigned char code = static_cast<unsigned char>(byte);
        if ((byte == '"') || (byte == '\\'))
        {
            json += '\\';
            json += byte;
        }
        else if (code < 0x20)
        {
            // Six characters and the closing null need 7 bytes.
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", code);
            json += escape;
        }
        else
        {
            json += byte;
        }
    }
    return json + "\"";
}

std::string foundText(const FoundColumn& a_Found)
{
    return biomeLabel(a_Found.m_Biome) + " at X " + std::to_string(a_Found.m_X) + ", Z " +
           std::to_string(a_Found.m_Z) + ": " + std::to_string(roundedSqrt(a_Found.m_DistanceSquared)) +
           " blocks away (chunk " + std::to_string(chunkOf(a_Found.m_X)) + ", " +
           std::to_string(chunkOf(a_Found.m_Z)) + ")";
}

// "distance" is rounded to a whole block; "distance_squared" keeps the exact value, so results
// that round alike can still be told apart.
std::string foundJson(const FoundColumn& a_Found)
{
    return "{\"x\": " + std::to_string(a_Found.m_X) + ", \"z\": " + std::to_string(a_Found.m_Z) +
           ", \"distance\": " + std::to_string(roundedSqrt(a_Found.m_DistanceSquared)) +
           ", \"distance_squared\": " + std::to_string(a_Found.m_DistanceSquared) +
           ", \"biome\": " + std::to_string(static_cast<int>(a_Found.m_Biome)) +
           ", \"name\": " + jsonString(biomeName(a_Found.m_Biome)) +
           ", \"chunk_x\": " + std::to_string(chunkOf(a_Found.m_X)) +
           ", \"chunk_z\": " + std::to_string(chunkOf(a_Found.m_Z)) + "}";
}

std::string cannotOccurText(const BiomeSet& a_Biomes)
{
    return biomeSetLabel(a_Biomes) + " cannot occur in this world";
}

std::string findOutcomeJson(const FindOutcome& a_Outcome, std::optional<int> a_Radius)
{
    std::string json = "{\"results\": [";
    for (std::size_t k = 0; k < a_Outcome.m_Found.size(); ++k)
    {
        json += (k == 0 ? "" : ", ") + foundJson(a_Outcome.m_Found[k]);
    }
    // The std::string is needed because two character pointers cannot be added.
    json += std::string("], \"complete\": ") + (a_Outcome.m_Complete ? "true" : "false");
    // The radius and the reason are left out altogether, not written as null, when there is
    // nothing to say.
    if (a_Radius)
    {
        json += ", \"radius\": " + std::to_string(*a_Radius);
    }
    if (!a_Outcome.m_CannotOccur.empty())
    {
        json += ", \"reason\": " + jsonString(cannotOccurText(a_Outcome.m_CannotOccur));
    }
    return json + "}";
}

std::string seedMatchText(const SeedScanRequest& a_Request, const SeedMatch& a_Match)
{
    std::string text = "seed " + std::to_string(a_Match.m_Seed) + ": ";
    for (std::size_t k = 0; k < a_Match.m_Evidence.size(); ++k)
    {
        // The evidence covers the conditions that decided the match, which can be fewer than the
        // request has, so the condition is found through m_Term and not through k.
        text += (k == 0 ? "" : "; ") + evidenceText(a_Request.m_Conditions[a_Match.m_Evidence[k].m_Term],
                                                    a_Match.m_Evidence[k], a_Request.m_Step);
    }
    return text;
}

std::string seedMatchJson(const SeedScanRequest& a_Request, const SeedMatch& a_Match)
{
    std::string json = "{\"seed\": " + std::to_string(a_Match.m_Seed) + ", \"conditions\": [";
    for (std::size_t k = 0; k < a_Match.m_Evidence.size(); ++k)
    {
        json += (k == 0 ? "" : ", ") + evidenceJson(a_Request.m_Conditions[a_Match.m_Evidence[k].m_Term],
                                                    a_Match.m_Evidence[k], a_Request.m_Step);
    }
    return json + "]}";
}

std::string seedScanSummaryJson(const SeedScanRequest& a_Request, const SeedScanOutcome& a_Outcome)
{
    std::string next = "null";
    // A scan that ended at its match limit is marked complete too, so "next" stays null for it.
    if (!a_Outcome.m_Complete && (a_Outcome.m_SeedsChecked < a_Request.shardSeedCount()))
    {
        // Signed 64-bit arithmetic handles negative first seeds and sums beyond the range of int:
        // first seed -5 with 22 seeds checked gives 17.
        next = std::to_string(static_cast<std::int64_t>(a_Request.m_FirstSeed) +
                              static_cast<std::int64_t>(a_Outcome.m_SeedsChecked));
    }
    return "{\"checked\": " + std::to_string(a_Outcome.m_SeedsChecked) +
           ", \"matches\": " + std::to_string(a_Outcome.m_Matches) +
           ", \"complete\": " + (a_Outcome.m_Complete ? "true" : "false") + ", \"next\": " + next + "}";
}

} // namespace search
