#pragma once

#include "generating/BiomeGen.h"

#include <string>

/** The name of the generator kind that was built, as world.ini's "BiomeGen" spells it, e.g. "MultiStepMap".
 */
std::string generatorKindName(const cBiomeGen& a_Generator);
