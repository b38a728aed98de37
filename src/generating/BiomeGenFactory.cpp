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

namespace
{

/** The generator of a kind named in the configuration, or nullptr for an unknown name. */
std::unique_ptr<cBiomeGen> CreateGenerator(const std::string& a_Kind, int a_Seed, bool& a_SeedIndependent)
{
    if (CompareIgnoringCase(a_Kind, "constant") == 0)
    {
        a_SeedIndependent = true;
        return std::make_unique<cBioGenConstant>();
    }
    if (CompareIgnoringCase(a_Kind, "checkerboard") == 0)
    {
        a_SeedIndependent = true;
        return std::make_unique<cBioGenCheckerboard>();
    }
    if (CompareIgnoringCase(a_Kind, "voronoi") == 0)
    {
        return std::make_unique<cBioGenVoronoi>(a_Seed);
    }
    if (CompareIgnoringCase(a_Kind, "distortedvoronoi") == 0)
    {
        return std::make_unique<cBioGenDistortedVoronoi>(a_Seed);
    }
    if (CompareIgnoringCase(a_Kind, "twolevel") == 0)
    {
        return std::make_unique<cBioGenTwoLevel>(a_Seed);
    }
    if (CompareIgnoringCase(a_Kind, "multistepmap") == 0)
    {
        return std::make_unique<cBioGenMultiStepMap>(a_Seed);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<cBiomeGen> BiomeGenFromIni(cIniFile& a_IniFile, int a_Seed, bool& a_SeedIndependent)
{
    std::string kind = a_IniFile.GetOrSetString("Generator", "BiomeGen", "");
    if (kind.empty())
    {
        LogWarning("[Generator] BiomeGen value not set in world.ini, using \"MultiStepMap\".");
        kind = "MultiStepMap";
    }

    a_SeedIndependent = false;
    std::unique_ptr<cBiomeGen> generator = CreateGenerator(kind, a_Seed, a_SeedIndependent);
    if (generator == nullptr)
    {
        LogWarning("Unknown BiomeGen \"%s\", using \"MultiStepMap\" instead.", kind.c_str());
        generator = std::make_unique<cBioGenMultiStepMap>(a_Seed);
    }
    generator->ReadSettings(a_IniFile);
    return generator;
}

int ReadWorldSeed(cIniFile& a_IniFile)
{
    return a_IniFile.GetOrSetInt("Seed", "Seed", 0);
}
