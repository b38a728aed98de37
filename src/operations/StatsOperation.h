#pragma once

// What a view holds: the columns, share and patches of every biome that `render` would draw there.
// `biomemap stats`.

#include "operations/BiomePatches.h"
#include "operations/GeneratorSource.h"
#include "render/MapView.h"
#include "support/JobControl.h"

#include <cstdint>
#include <string>
#include <vector>

/** The statistics of a view, whose pixels are the columns its picture would show. */
struct StatsRequest
{
    /** The most pixels counted at once: the picture is never held, so far more than a render's. */
    static constexpr std::int64_t MaxPixels = std::int64_t{1} << 34;

    /** The widest and highest view: a slab of rows, which is held, grows with the width. */
    static constexpr int MaxSide = 1 << 20;

    MapView m_View;
    /** The most worker threads; each holds its own generator. */
    int m_Threads = 1;

    /** Empty when the view can be counted; otherwise a sentence saying why not. */
    std::string problem() const;
};

/** The figures of one biome of a view. */
struct BiomeStats
{
    int m_Biome;
    BiomeFigures m_Figures;
};

struct StatsOutcome
{
    MapView m_View;
    /** Every biome that occurs, most columns first, then by id. */
    std::vector<BiomeStats> m_Biomes;
    /** False when the job was asked to stop before the end; the figures are then incomplete. */
    bool m_Complete = false;
};

/**
 * Counts the biomes of a request without a problem() on m_Threads generators (fewer when the work
 * has fewer parts) taken from a_Generators and given back. The figures are the same for every
 * thread count. a_Job can end the count early, and hears about the bands done.
 */
StatsOutcome biomeStats(const StatsRequest& a_Request, GeneratorSource& a_Generators,
                        const JobControl& a_Job = {});

/** {"columns": W*H, "width": W, "height": H, "blocks_per_pixel": N, "biomes": [{"id", "name",
 * "columns", "share", "patches", "largest_patch"}, ...]} */
std::string statsJson(const StatsOutcome& a_Outcome);

/** A header line and one line per biome: id,name,columns,share,patches,largest_patch. */
std::string statsCsv(const StatsOutcome& a_Outcome);

/** A summary line, then a table: one row per biome, with its areas in blocks too. */
std::string statsText(const StatsOutcome& a_Outcome);
