#pragma once

#include "noise/ExactModulo.h"
#include "noise/ValueNoise.h"
#include "support/WrappingMath.h"

#include <cstddef>
#include <cstdint>

class cPositionBox;

/** Square cells, each with a jittered point and a value; a look-up returns the nearest point's value. */
class cVoronoiCellGrid
{
public:
    /** Cell sizes beyond this bound would overflow the 32-bit start distance 16 * size * size. */
    static constexpr int MaxCellSize = 8191;

    /** Most positions of one batch look-up: a chunk's columns. */
    static constexpr int MaxBatch = 256;

    cVoronoiCellGrid(int a_SeedX, int a_SeedZ, int a_SeedValue);

    /** Sets the cell edge, clamped into 1 .. MaxCellSize; call while configuring, before look-ups. */
    void SetCellSize(int a_CellSize);

    /** The cell edge in blocks. */
    int GetCellSize() const { return m_CellSize; }

    /** The value of the nearest cell point; reports the smallest two squared distances. */
    int GetValueAt(int a_X, int a_Z, int& a_MinDist1, int& a_MinDist2);

    /** As above, without the distances. */
    int GetValueAt(int a_X, int a_Z);

    /** The jittered point of cell (a_CellX, a_CellZ), in block coordinates. */
    void GetCellPoint(int a_CellX, int a_CellZ, int& a_X, int& a_Z) const
    {
        // The same point that UpdateCell holds for the cell.
        a_X = WrapAdd(WrapMul(a_CellX, m_CellSize), Jitter(m_JitterNoiseX.HashInt2D(a_CellX, a_CellZ)));
        a_Z = WrapAdd(WrapMul(a_CellZ, m_CellSize), Jitter(m_JitterNoiseZ.HashInt2D(a_CellX, a_CellZ)));
    }

    /** The value of cell (a_CellX, a_CellZ), 0 .. 2147483647. */
    int GetCellValue(int a_CellX, int a_CellZ) const { return m_CellValueNoise.HashInt2D(a_CellX, a_CellZ); }

    /** GetValueAt for the positions (a_Xs[k], a_Zs[k]), k < a_Count (at most MaxBatch), into a_Values[k],
    with the same results. Candidate points that cannot be nearest anywhere in a cell's share of the
    batch are skipped. */
    void GetValuesAt(const int* a_Xs, const int* a_Zs, int a_Count, int* a_Values);

    /** As above, with the two smallest squared distances of each position. */
    void GetValuesAt(const int* a_Xs, const int* a_Zs, int a_Count, int* a_Values, int* a_MinDist1,
                     int* a_MinDist2);

    /** GetValueAt for each of the positions (a_Xs[k], a_Zs[k]), k < a_Count, into a_Values[k], and where
    a_MinDist1 is given, the two smallest squared distances into a_MinDist1[k] and a_MinDist2[k]: the
    same results, for positions in any order and however far apart. Nothing is held between positions;
    several are searched at once, in the widest kernel version the processor runs. */
    void GetValuesAtScattered(const int* a_Xs, const int* a_Zs, std::size_t a_Count, int* a_Values,
                              int* a_MinDist1 = nullptr, int* a_MinDist2 = nullptr) const;

    /** As above in the given kernel version, which must run here; for comparing the versions. */
    void GetValuesAtScattered(cValueNoise::eGridKernel a_Kernel, const int* a_Xs, const int* a_Zs,
                              std::size_t a_Count, int* a_Values, int* a_MinDist1, int* a_MinDist2) const;

private:
    /** Makes the 5 x 5 cells around the given cell the held neighbourhood. */
    void UpdateCell(int a_CellX, int a_CellZ);

    /** The batch look-up; the distances are computed only when a_MinDist1 is given. */
    void LookUpBatch(const int* a_Xs, const int* a_Zs, int a_Count, int* a_Values, int* a_MinDist1,
                     int* a_MinDist2);

    /** Looks up the positions a_Members (indices into the batch), which all lie in the given cell
    and in a_Box. */
    void LookUpInCell(int a_CellX, int a_CellZ, const cPositionBox& a_Box, const int* a_Members,
                      int a_MemberCount, const int* a_Xs, const int* a_Zs, int* a_Values, int* a_MinDist1,
                      int* a_MinDist2);

    /** The held points that can be among the a_Rivals nearest (1 or 2) at some position in a_Box,
    nearer than a_Start, in search order, with their cells' values; returns how many. */
    int HeldCandidates(const cPositionBox& a_Box, int a_Rivals, std::uint64_t a_Start, int* a_PointsX,
                       int* a_PointsZ, int* a_Values) const;

    /** The low bits of the jitter hashes are dropped before taking the offset inside the cell. */
    static constexpr int JitterDivisor = 8;

    /** The offset of a cell's point inside the cell from its jitter hash (0 .. 2147483647). */
    int Jitter(int a_Hash) const
    {
        // The hash is not negative, so its unsigned remainder is the truncating one.
        return static_cast<int>(m_JitterModulo(static_cast<std::uint32_t>(a_Hash / JitterDivisor)));
    }

    /** The search start: points at this squared distance or farther never count. */
    std::uint64_t SearchStart() const;

    cValueNoise m_JitterNoiseX;
    cValueNoise m_JitterNoiseZ;
    cValueNoise m_CellValueNoise;
    int m_CellSize = 128;
    cExactModulo m_JitterModulo{128};
    int m_CurrentCellX = 9999999;
    int m_CurrentCellZ = 9999999;

    // The sentinel cell above is a real cell for small cell sizes, so whether a neighbourhood
    // is held at all is tracked separately.
    bool m_HoldsNeighbourhood = false;

    // Point of cell (m_CurrentCellX - 2 + i, m_CurrentCellZ - 2 + j) at [i][j].
    int m_SeedX[5][5] = {};
    int m_SeedZ[5][5] = {};
};
