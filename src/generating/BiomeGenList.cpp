#include "generating/BiomeGenList.h"

#include "support/Logging.h"
#include "support/StringUtils.h"

void cBiomeGenList::ParseBiomeList(const std::string& a_BiomeList)
{
    for (const std::string& entry : SplitOnAnyTrimmed(a_BiomeList, ","))
    {
        const std::vector<std::string> parts = SplitOnAny(entry, ":");
        if (parts.empty())
        {
            continue;
        }
        const long room = MaxListLength - static_cast<long>(m_BiomeList.size());
        if (room == 0)
        {
            LogWarning("Biome list is full at %d entries; skipping \"%s\" and all entries after it.",
                       MaxListLength, entry.c_str());
            break;
        }

        // The count is decoded (and reported) before the name, so a fully bad entry warns twice.
        long count = DecodeRepeatCount(parts);
        const BiomeType biome = BiomeFromString(parts[0]);
        if (biome == NoBiome)
        {
            LogWarning("Cannot decode biome name: \"%s\"; skipping", parts[0].c_str());
            continue;
        }
        if (count > room)
        {
            LogWarning("Biome count of \"%s\" exceeds the list limit of %d entries; using %ld.",
                       entry.c_str(), MaxListLength, room);
            count = room;
        }
        m_BiomeList.insert(m_BiomeList.end(), static_cast<size_t>(count), biome);
    }

    if (m_BiomeList.empty())
    {
        m_BiomeList.assign(DefaultBiomeList.begin(), DefaultBiomeList.end());
    }
    m_BiomeCount = static_cast<int>(m_BiomeList.size());
}

long cBiomeGenList::DecodeRepeatCount(const std::vector<std::string>& a_Parts)
{
    if (a_Parts.size() < 2)
    {
        return 1;
    }
    const long count = StringToLong(a_Parts[1]);
    if (count <= 0)
    {
        LogWarning("Cannot decode biome count: \"%s\"; using 1.", a_Parts[1].c_str());
        return 1;
    }
    return count;
}
