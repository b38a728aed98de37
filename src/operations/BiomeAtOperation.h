#pragma once

// The biome of one block column: /api/biome.

#include "operations/GeneratorSource.h"
#include "render/BiomeColours.h"

#include <string>

/** The block column (m_X, m_Z); every int pair is a block of the world. */
struct BiomeAtRequest
{
    int m_X = 0;
    int m_Z = 0;
    /** The palette of the answer's colour. */
    BiomePalette m_Palette = BiomePalette::Classic;
};

/**
 * The biome there, with the catalogue's first name ("" for a value it does not hold) and its colour
 * text in the request's palette.
 */
struct BiomeAtResult
{
    int m_X = 0;
    int m_Z = 0;
    int m_Biome = 0;
    std::string m_Name;
    std::string m_Colour;
};

/** Computes the one column on its own, bit for bit what its chunk holds there, with a generator
 * taken from a_Generators and given back. */
BiomeAtResult biomeAt(const BiomeAtRequest& a_Request, GeneratorSource& a_Generators);
