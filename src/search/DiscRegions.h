#pragma once

// The sampled columns of a disc, handed out in regions (small grids of columns) from the centre
// outwards, so that a search can stop as soon as no region left can hold a closer column.

#include "search/ColumnSampler.h"

#include <cstdint>
#include <vector>

namespace search
{

/** A block of neighbouring candidate columns of a disc. */
struct DiscRegion
{
    std::uint64_t m_MinDistanceSquared; ///< the least squared distance of its columns from the centre
    std::uint64_t m_MaxDistanceSquared; ///< the greatest
    ColumnGrid m_Grid;
};

/** A disc of candidate columns: the multiples of m_Step within m_Radius of the centre. */
struct SearchDisc
{
    int m_CentreX;
    int m_CentreZ;
    int m_Radius;
    int m_Step;

    /** Whether the square around the disc lies in the int range, as the walk requires. */
    bool fitsIntRange() const;

    /** The number of candidate columns inside the disc. */
    std::uint64_t columnCount() const;
};

/**
 * Walks the regions of a disc in bands of growing distance. Each call to next() gives regions whose
 * least distance lies in the current band, at most a given number at once, so memory stays bounded
 * however large the disc; every region is given exactly once. Regions are square blocks of
 * a_RegionSide x a_RegionSide candidates, cut to the disc's square: aligned to multiples of
 * a_RegionSide * step (so that regions of whole chunks stay whole), or with one region centred on the
 * disc's centre (to a chunk's width), so that the nearest columns share one region.
 */
class DiscRegions
{
public:
    enum class Alignment
    {
        Multiples,
        Centred,
    };

    /** a_Disc must fit the int range, with a positive step; a_RegionSide is 1 .. 64. */
    DiscRegions(const SearchDisc& a_Disc, int a_RegionSide, Alignment a_Alignment = Alignment::Multiples);

    /** Starts the walk over, leaving out the regions whose columns all lie closer than
     * sqrt(a_FromDistanceSquared) - (so that these need not be enumerated again). */
    void restart(std::uint64_t a_FromDistanceSquared);

    /** Replaces the contents of a_Regions with up to a_Limit further regions of the current band,
     * sorted by least distance; returns false once every region has been given. */
    bool next(std::vector<DiscRegion>& a_Regions, std::size_t a_Limit);

    /** Every region not given yet has a least squared distance of at least this. */
    std::uint64_t unvisitedBound() const { return m_BandComplete ? m_BandHigh : m_BandLow; }

    /** Whether every region has been given. */
    bool exhausted() const { return m_Exhausted; }

private:
    /** A run of candidate indices along one axis. */
    struct CandidateRun
    {
        std::int64_t m_First;
        std::int64_t m_Count;
    };

    /** The least and greatest distance along one axis from the centre to some candidates. */
    struct AxisDistances
    {
        std::uint64_t m_Min;
        std::uint64_t m_Max;
    };

    /** The candidate indices (multiples of the step) of one axis, and their regions. */
    struct Axis
    {
        std::int64_t m_Centre;
        std::int64_t m_Step;
        std::int64_t m_Side;
        std::int64_t m_Origin; ///< region 0 starts at this candidate index
        std::int64_t m_First;  ///< the first candidate index inside the disc's square
        std::int64_t m_Last;   ///< the last

        /** The regions holding a candidate within a_Distance of the centre: [a_Low, a_High], maybe empty. */
        bool regionsWithin(std::uint64_t a_Distance, std::int64_t& a_Low, std::int64_t& a_High) const;

        /** The candidates of region a_Region, cut to the disc's square. */
        CandidateRun candidates(std::int64_t a_Region) const;

        /** The least and greatest distance from the centre of the candidates of a region. */
        AxisDistances distances(std::int64_t a_Region) const;
    };

    void startBand(std::uint64_t a_Radius);
    void emit(std::int64_t a_RegionX, std::int64_t a_RegionZ, std::vector<DiscRegion>& a_Regions) const;

    Axis m_X;
    Axis m_Z;
    std::uint64_t m_Radius;
    std::uint64_t m_RadiusSquared;
    std::uint64_t m_RegionBlocks; ///< a region's side in blocks

    std::uint64_t m_BandRadius = 0; ///< the band holds least distances from here ...
    std::uint64_t m_BandLow = 0;    ///< ... squared ...
    std::uint64_t m_BandHigh = 0;   ///< ... up to this squared value, excluded
    bool m_BandComplete = false;
    bool m_Exhausted = false;
    std::int64_t m_Row = 0; ///< the region row the walk is in
    std::int64_t m_LastRow = 0;
    std::int64_t m_NextColumn = 0; ///< the first region of m_Row not given yet
    bool m_RowStarted = false;
};

} // namespace search
