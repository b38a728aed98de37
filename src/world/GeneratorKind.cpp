/*
 * Names a generator by comparing its run-time type with each known class. At most one comparison
 * can match, so their order does not matter.
 */
#include "world/GeneratorKind.h"

#include "generating/BioGenCheckerboard.h"
#include "generating/BioGenConstant.h"
#include "generating/BioGenDistortedVoronoi.h"
#include "generating/BioGenMultiStepMap.h"
#include "generating/BioGenTwoLevel.h"
#include "generating/BioGenVoronoi.h"

#include <typeinfo>

std::string generatorKindName(const cBiomeGen& a_Generator)
{
    // The exact class, not a base: the factory may fall back to another kind than the file names.
    const std::type_info& type = typeid(a_Generator);
    if (type == typeid(cBioGenConstant))
    {
        return "Constant";
    }
    if (type == typeid(cBioGenCheckerboard))
    {
        return "Checkerboard";
    }
    if (type == typeid(cBioGenVoronoi))
    {
        return "Voronoi";
    }
    if (type == typeid(cBioGenDistortedVoronoi))
    {
        return "DistortedVoronoi";
    }
    if (type == typeid(cBioGenTwoLevel))
    {
        return "TwoLevel";
    }
    if (type == typeid(cBioGenMultiStepMap))
    {
        return "MultiStepMap";
    }
    // Reached by a class without a branch above, even one derived from a listed class, since
    // typeid equality ignores inheritance. A new kind needs its own branch.
    return "unknown";
}
