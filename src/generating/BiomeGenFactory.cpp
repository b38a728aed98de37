/*
 * Chooses a biome generator by its configured name from a table of kinds, creates it with the seed
 * and then lets it read its own settings. An empty or unknown name leads to the last row of the
 * table with a warning, so a kind is always found. The two other builders wrap this one path,
 * sending the warnings to the log. The world seed is read separately and passed in by the caller.
 */
#include "generating/BiomeGenFactory.h"

#include "generating/BioGenCheckerboard.h"
#include "generating/BioGenConstant.h"
#include "generating/BioGenDistortedVoronoi.h"
#include "generating/BioGenMultiStepMap.h"
#include "generating/BioGenTwoLevel.h"
#include "generating/BioGenVoronoi.h"
#include "support/IniFile.h"
#include "support/Logging.h"
#include "support/StringUtils.h"

#include <iterator>

namespace
{

/** One kind of generator that "BiomeGen" can name. */
struct BiomeGenKind
{
    const char* m_Name; ///< as the configuration spells it; compared ignoring case
    bool m_SeedIndependent;
    // Takes a seed for every kind so that one pointer type fits the whole table; CreateUnseeded
    // drops it.
    std::unique_ptr<cBiomeGen> (*m_Create)(int a_Seed);
};

template <typename Generator>
std::unique_ptr<cBiomeGen> CreateSeeded(int a_Seed)
{
    return std::make_unique<Generator>(a_Seed);
}

template <typename Generator>
std::unique_ptr<cBiomeGen> CreateUnseeded(int)
{
    return std::make_unique<Generator>();
}

/** Every kind; the last one is the fallback for an unset or unknown name. */
constexpr BiomeGenKind Kinds[] = {
    {"Constant", true, &CreateUnseeded<cBioGenConstant>},
    {"Checkerboard", true, &CreateUnseeded<cBioGenCheckerboard>},
    {"Voronoi", false, &CreateSeeded<cBioGenVoronoi>},
    {"DistortedVoronoi", false, &CreateSeeded<cBioGenDistortedVoronoi>},
    {"TwoLevel", false, &CreateSeeded<cBioGenTwoLevel>},
    {"MultiStepMap", false, &CreateSeeded<cBioGenMultiStepMap>},
};
// Tied to the last row, so a kind appended after "MultiStepMap" would become the fallback.
constexpr const BiomeGenKind& FallbackKind = Kinds[std::size(Kinds) - 1];

/** The kind named in the configuration, or nullptr for an unknown name. */
const BiomeGenKind* FindKind(const std::string& a_Name)
{
    for (const BiomeGenKind& kind : Kinds)
    {
        if (CompareIgnoringCase(a_Name, kind.m_Name) == 0)
        {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

BuiltBiomeGen BuildBiomeGen(cIniFile& a_IniFile, int a_Seed)
{
    return BuildBiomeGen(a_IniFile, a_Seed, LogWarningSink());
}

BuiltBiomeGen BuildBiomeGen(cIniFile& a_IniFile, int a_Seed, cWarningSink& a_Warnings)
{
    std::string name = a_IniFile.GetOrSetString("Generator", "BiomeGen", "");
    if (name.empty())
    {
        a_Warnings.WarnFormatted("[Generator] BiomeGen value not set in world.ini, using \"%s\".",
                                 FallbackKind.m_Name);
        // Only the local copy changes here, and as it now holds a known name, the unknown-name
        // warning below does not follow.
        name = FallbackKind.m_Name;
    }

    const BiomeGenKind* kind = FindKind(name);
    if (kind == nullptr)
    {
        a_Warnings.WarnFormatted("Unknown BiomeGen \"%s\", using \"%s\" instead.", name.c_str(),
                                 FallbackKind.m_Name);
        kind = &FallbackKind;
    }
    // The name comes from the table and not from the setting, so "voronoi" is reported as
    // "Voronoi", and the pointer stays valid because it refers to a string literal.
    BuiltBiomeGen built{kind->m_Create(a_Seed), kind->m_Name, kind->m_SeedIndependent};
    built.m_Generator->ReadSettings(a_IniFile, a_Warnings);
    return built;
}

std::unique_ptr<cBiomeGen> BiomeGenFromIni(cIniFile& a_IniFile, int a_Seed, bool& a_SeedIndependent)
{
    BuiltBiomeGen built = BuildBiomeGen(a_IniFile, a_Seed);
    a_SeedIndependent = built.m_SeedIndependent;
    // A member of a local is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(built.m_Generator);
}

int ReadWorldSeed(cIniFile& a_IniFile)
{
    return a_IniFile.GetOrSetInt("Seed", "Seed", 0);
}
