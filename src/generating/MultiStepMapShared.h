#pragma once

// What the chunk steps of cBioGenMultiStepMap and its single-column path share: the spacing of
// the climate nodes, and the noise arguments and distortion that follow the settings. Private to
// the generator's source files.

#include "generating/ThreeOctaveNoise.h"

/** The climate noise is evaluated at nodes this many blocks apart and filled in between. */
constexpr int ClimateNodeSpacing = 8;

/** The finest octave of the river and climate noise runs 8 times as fast as the main one. */
constexpr float ColumnNoiseFineFactor = 8.0f;

/** The finest octave of the ocean distortion runs 16 times as fast as the main one. */
constexpr float OceanDistortionFineFactor = 16.0f;

/** The weights of the middle and fine octaves of every noise sum of the generator. */
constexpr sOctaveWeights MultiStepOctaveWeights = {0.5, 0.1};

/** The noise arguments X / a_Scale of the river and climate noise. */
inline cQuotientArgs ColumnNoiseArgs(double a_Scale)
{
    return cQuotientArgs(a_Scale, ColumnNoiseFineFactor);
}

/** The ocean distortion's arguments X / s for s = half the ocean cell size. */
inline cQuotientArgs OceanDistortionArgs(int a_OceanCellSize)
{
    return cQuotientArgs(a_OceanCellSize / 2, OceanDistortionFineFactor);
}

/** The ocean distortion displaces by up to half of s = half the ocean cell size. */
inline double OceanDistortionAmplitude(int a_OceanCellSize)
{
    return -0.5 * (a_OceanCellSize / 2);
}
