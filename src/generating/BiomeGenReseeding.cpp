// Re-seeding the generators whose maps do not depend on the seed at all. The seeded kinds keep the
// default, which asks for a new generator: their seed-derived state is spread over members that
// the settings shape too, and a fresh build is the one form that is certain to match.

#include "generating/BioGenCheckerboard.h"
#include "generating/BioGenConstant.h"

bool cBioGenConstant::Reseed(int a_Seed)
{
    (void)a_Seed; // the same biome for every seed
    return true;
}

bool cBioGenCheckerboard::Reseed(int a_Seed)
{
    (void)a_Seed; // the same squares for every seed
    return true;
}
