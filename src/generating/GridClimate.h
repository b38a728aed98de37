#pragma once

// The climate noise of the multi-step generator between its nodes: a chunk evaluates it at nodes
// ClimateNodeSpacing blocks apart and fills its 17 x 17 grid of doubles along Z first, then along
// X. The columns of a grid tile get the same doubles from a lattice of the tile's nodes.

#include "generating/GridNodeAxis.h"
#include "generating/MultiStepMapShared.h"

#include <cstddef>
#include <vector>

/** The element a_Step of ClimateNodeSpacing between two nodes, as InterpolateGridDouble computes it. */
inline double InterpolateClimateNodes(double a_First, double a_Last, int a_Step)
{
    constexpr double StepFraction = 1.0 / ClimateNodeSpacing;
    return a_First + ((a_Last - a_First) * a_Step) * StepFraction;
}

/**
 * The temperature and humidity noise of the columns of a grid tile, interpolated from the tile's
 * climate nodes exactly as cColumnClimate interpolates them; the nodes form a lattice that the
 * noise's grid form evaluates together. Keeps its buffers for the next tile.
 */
class cGridClimate
{
public:
    /** Evaluates the tile's nodes with a_NodeGrid(xs, countX, zs, countZ, temperatures, humidities),
    which fills node (a, b) at a + countX * b. */
    template <typename tNodeGrid>
    void Build(int a_X0, int a_Z0, int a_Step, const sGridTile& a_Tile, tNodeGrid&& a_NodeGrid)
    {
        m_X.Build(a_X0, a_Tile.m_FirstI, a_Tile.m_Width, a_Step, ClimateNodeSpacing);
        m_Z.Build(a_Z0, a_Tile.m_FirstJ, a_Tile.m_Height, a_Step, ClimateNodeSpacing);
        m_Temperature.resize(m_X.m_Nodes.size() * m_Z.m_Nodes.size());
        m_Humidity.resize(m_Temperature.size());
        EvaluateNodeLattice<double>(m_X, m_Z, a_NodeGrid,
                                    [this](std::size_t a_Node, double a_Temperature, double a_Humidity)
                                    {
                                        m_Temperature[a_Node] = a_Temperature;
                                        m_Humidity[a_Node] = a_Humidity;
                                    });
    }

    /** The interpolated noise sums of tile column (a_I, a_J): along Z first, then along X. */
    void At(int a_I, int a_J, double& a_Temperature, double& a_Humidity) const
    {
        const std::size_t nearX = m_X.m_Near[a_I];
        AlongZ(nearX, a_J, a_Temperature, a_Humidity);
        const int stepX = m_X.m_Step[a_I];
        if (stepX == 0)
        {
            return;
        }
        double farT = 0;
        double farH = 0;
        AlongZ(m_X.m_Far[a_I], a_J, farT, farH);
        a_Temperature = InterpolateClimateNodes(a_Temperature, farT, stepX);
        a_Humidity = InterpolateClimateNodes(a_Humidity, farH, stepX);
    }

private:
    void AlongZ(std::size_t a_NodeX, int a_J, double& a_Temperature, double& a_Humidity) const
    {
        const std::size_t nodesX = m_X.m_Nodes.size();
        const std::size_t near = a_NodeX + nodesX * m_Z.m_Near[a_J];
        a_Temperature = m_Temperature[near];
        a_Humidity = m_Humidity[near];
        const int stepZ = m_Z.m_Step[a_J];
        if (stepZ == 0)
        {
            return;
        }
        const std::size_t far = a_NodeX + nodesX * m_Z.m_Far[a_J];
        a_Temperature = InterpolateClimateNodes(a_Temperature, m_Temperature[far], stepZ);
        a_Humidity = InterpolateClimateNodes(a_Humidity, m_Humidity[far], stepZ);
    }

    sGridNodeAxis m_X;
    sGridNodeAxis m_Z;
    // Node (m_X.m_Nodes[a], m_Z.m_Nodes[b]) at a + m_X.m_Nodes.size() * b.
    std::vector<double> m_Temperature;
    std::vector<double> m_Humidity;
};
