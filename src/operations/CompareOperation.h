#pragma once

// What changed between two worlds over one view: the columns whose biome differs, each biome's
// columns in both, the commonest changes and a picture of them. `biomemap compare`.

#include "operations/GeneratorSource.h"
#include "render/BiomeColours.h"
#include "render/MapView.h"
#include "render/Picture.h"
#include "support/JobControl.h"

#include <cstdint>
#include <string>
#include <vector>

/** The comparison of worlds A and B over a view, whose pixels are the columns its picture shows. */
struct CompareRequest
{
    /** The most transitions listed. */
    static constexpr std::size_t MaxTransitions = 20;

    MapView m_View;
    /** The most worker threads; each holds a generator of each world. */
    int m_Threads = 1;
    /** Whether the difference picture is drawn: it is held whole, so the view then has a render's limits. */
    bool m_Picture = false;
    BiomePalette m_Palette = BiomePalette::Classic;

    /** Empty when the view can be compared; otherwise a sentence saying why not. */
    std::string problem() const;

    /** For a request without a problem(): empty when its picture can be held and written as a PNG
     * file, or none is asked for; otherwise why not. */
    std::string pictureProblem() const;
};

/** One biome's columns in A and in B. */
struct BiomeColumnsAB
{
    int m_Biome;
    std::uint64_t m_ColumnsA;
    std::uint64_t m_ColumnsB;
};

/** The columns whose biome changed from m_From in A to m_To in B. */
struct BiomeTransition
{
    int m_From;
    int m_To;
    std::uint64_t m_Columns;
};

struct CompareOutcome
{
    MapView m_View;
    std::uint64_t m_Changed = 0;
    /** Every biome of either world, by id. */
    std::vector<BiomeColumnsAB> m_Biomes;
    /** The commonest transitions, most columns first, ties by A's id then B's; at most MaxTransitions. */
    std::vector<BiomeTransition> m_Transitions;
    /** With m_Picture: a changed column in B's colour, an unchanged one in A's faded halfway to white.
     * Null when none was asked for or its memory could not be had. */
    Picture m_Picture;
    /** False when the job was asked to stop before the end; the figures are then incomplete. */
    bool m_Complete = false;
};

/**
 * Compares the worlds of a_A and a_B over a request without a problem(), on m_Threads generators of
 * each (fewer when the work has fewer parts), taken and given back. The outcome is the same for
 * every thread count. a_Job can end the job early, and hears about the bands.
 */
CompareOutcome compareWorlds(const CompareRequest& a_Request, GeneratorSource& a_A, GeneratorSource& a_B,
                             const JobControl& a_Job = {});

/** The colour of an unchanged column: each channel of a_Colour halfway to white, (c + 255) >> 1. */
std::uint32_t fadedColour(std::uint32_t a_Colour);

/** {"columns": N, "changed": C, "changed_share": F, "biomes": [{"id", "name", "columns_a", "columns_b"}],
 * "transitions": [{"from", "to", "columns"}]} */
std::string compareJson(const CompareOutcome& a_Outcome);

/** A summary line, each biome's columns in A and B, and the transitions. */
std::string compareText(const CompareOutcome& a_Outcome);
