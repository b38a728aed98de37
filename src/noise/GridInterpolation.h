#pragma once

// Linear filling of 17 x 17 grids of which only the node rows and columns were computed.
// Element (i, j) is at index 17 * i + j.

#include <array>

using IntGrid17 = std::array<int, 17 * 17>;
using DoubleGrid17 = std::array<double, 17 * 17>;

/** Fills the grid from its nodes at rows and columns 0, 4, 8, 12, 16; columns first, then rows. */
void InterpolateGridInt(IntGrid17& a_Grid);

/** Fills the grid from its nodes at rows and columns 0, 8, 16; columns first, then rows. */
void InterpolateGridDouble(DoubleGrid17& a_Grid);
