/*
 * Builds a biome generator from a local copy of the settings and hashes each lookup the build
 * makes, so the fingerprint follows from what was read and not from the file's bytes. The seed
 * goes in first, the lookups follow as they happen, then come the built kind and the caller's
 * bytes; reordering these steps alters the fingerprints.
 */
#include "world/WorldFingerprint.h"

#include "generating/BiomeGenFactory.h"

namespace
{

/** 64-bit FNV-1a over texts that are each preceded by their length, so that no two different
 * sequences of texts run together into the same bytes. */
class Fingerprint
{
public:
    void add(std::string_view a_Text)
    {
        // Eight bytes, lowest first, whatever the width of size_t: "seed" goes in as 4, seven
        // zeros and its four letters.
        const std::uint64_t length = a_Text.size();
        for (int shift = 0; shift < 64; shift += 8)
        {
            addByte(static_cast<unsigned char>(length >> shift));
        }
        for (const char byte : a_Text)
        {
            addByte(static_cast<unsigned char>(byte));
        }
    }

    /** The hash's low 53 bits, never 0. */
    std::int64_t value() const
    {
        const std::uint64_t value = m_Hash & ((std::uint64_t{1} << 53) - 1);
        return static_cast<std::int64_t>((value == 0) ? 1 : value);
    }

private:
    void addByte(unsigned char a_Byte)
    {
        m_Hash ^= a_Byte;
        m_Hash *= 0x100000001b3u;
    }

    std::uint64_t m_Hash = 0xcbf29ce484222325u;
};

} // namespace

FingerprintedGenerator buildFingerprinted(const WorldSettings& a_Settings, std::string_view a_Extra)
{
    Fingerprint fingerprint;
    fingerprint.add("seed");
    fingerprint.add(std::to_string(a_Settings.seed()));
    // The copy is declared after the hash its observer refers to, so it is destroyed first.
    cIniFile settings = a_Settings.iniFile();
    settings.SetLookupObserver(
        [&fingerprint](const std::string& a_KeyName, const std::string& a_ValueName,
                       const std::string& a_Text)
        {
            fingerprint.add(a_KeyName);
            fingerprint.add(a_ValueName);
            fingerprint.add(a_Text);
        });
    BuiltBiomeGen built = BuildBiomeGen(settings, a_Settings.seed());
    fingerprint.add("kind");
    fingerprint.add(built.m_Kind);
    fingerprint.add("extra");
    fingerprint.add(a_Extra);
    return FingerprintedGenerator{std::move(built.m_Generator), fingerprint.value()};
}
