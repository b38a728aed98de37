#pragma once

#include "generating/BiomeGen.h"
#include "world/WorldSettings.h"

#include <cstdint>
#include <memory>
#include <string_view>

/**
 * A generator of a world together with the fingerprint of everything its maps depend on: the
 * seed, the generator kind, and the name and text of every setting the generator read while it
 * was configured, in the order it read them, plus whatever the caller adds (the colour table and
 * the program version, say). Comments, settings that no generator reads and the layout of the
 * file do not count, so an edit of those keeps the fingerprint. Equal fingerprints mean maps
 * that are the same pixel for pixel.
 */
struct FingerprintedGenerator
{
    std::unique_ptr<cBiomeGen> m_Generator;
    /** Between 1 and 2^53 - 1, so that it is written alike as a JSON number and in a URL. */
    std::int64_t m_Fingerprint;
};

/** Builds a generator as WorldSettings::buildGenerator() does and fingerprints what it read, with
 * a_Extra (bytes that the maps depend on besides the settings) added. */
FingerprintedGenerator buildFingerprinted(const WorldSettings& a_Settings, std::string_view a_Extra);
