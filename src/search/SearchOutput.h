#pragma once

// How search results are written, the same by every front end: one line of text, or one JSON
// object, per result.

#include "search/NearestBiome.h"
#include "search/SeedScan.h"

#include <optional>
#include <string>

namespace search
{

/** "Jungle (21) at X 1234, Z -567: 1350 blocks away (chunk 77, -36)"; the distance rounded to a block. */
std::string foundText(const FoundColumn& a_Found);

/** {"x": X, "z": Z, "distance": D, "distance_squared": D2, "biome": ID, "name": "NAME", "chunk_x": CX,
 * "chunk_z": CZ} */
std::string foundJson(const FoundColumn& a_Found);

/** "Hell (8) cannot occur in this world": why a search for biomes the generator cannot make found nothing. */
std::string cannotOccurText(const BiomeSet& a_Biomes);

/**
 * {"results": [...], "complete": C}: every result as foundJson() gives it, nearest first, and whether
 * the search ran to its end; with a_Radius, the radius searched follows as "radius": R. A search for
 * biomes that cannot occur ends with "reason": cannotOccurText().
 */
std::string findOutcomeJson(const FindOutcome& a_Outcome, std::optional<int> a_Radius = std::nullopt);

/** "seed 123456: Jungle (21) at X 40, Z -188 (193 blocks)", the evidence of several conditions joined by ";
 * ". */
std::string seedMatchText(const SeedScanRequest& a_Request, const SeedMatch& a_Match);

/** {"seed": S, "conditions": [...]}, one object per condition with its text and evidence. */
std::string seedMatchJson(const SeedScanRequest& a_Request, const SeedMatch& a_Match);

/**
 * {"checked": N, "matches": M, "complete": C, "next": S or null}: how a scan of a_Request ended,
 * where "next" is the first seed of the shard left unchecked when a budget stopped it early.
 */
std::string seedScanSummaryJson(const SeedScanRequest& a_Request, const SeedScanOutcome& a_Outcome);

/** a_Text as a JSON string, quotes included. */
std::string jsonString(const std::string& a_Text);

} // namespace search
