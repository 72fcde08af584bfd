#pragma once
// Two-layer vessel wall (liner inside, shell outside), 50 nodes per layer with a shared
// interface node, advanced by an explicit finite-difference step per block call.

namespace blocks {

inline constexpr int wallNodesPerLayer = 50;
inline constexpr int wallPositionSlots = 100;
inline constexpr int wallProfileLength = 99;
inline constexpr double outerHeatTransferCoefficient = 8.0;  // W/(m2 K), ambient air
inline constexpr double boundaryRatioLimit = 1e200;
inline constexpr double infiniteIncrementSubstitute = 1e-4;  // K

// The eight wall parameters, in the order of the constant-rate signals and of the
// wall-data inputs. Densities and heat capacities act only as products.
struct WallLayerData {
    double innerThickness;     // s1, m
    double innerDensity;       // kg/m3
    double innerConductivity;  // W/(m K)
    double innerHeatCapacity;  // J/(kg K)
    double outerDensity;
    double outerConductivity;
    double outerHeatCapacity;
    double outerThickness;     // s2, m
};
static_assert(sizeof(WallLayerData) == 8 * sizeof(double));

// The built-in wall: polyethylene liner and carbon-fibre shell.
WallLayerData builtInWallLayers();

// Laid out exactly as the discrete-state fields that hold it (401 doubles).
struct WallState {
    double outerTemperatures[wallNodesPerLayer];  // 0 at the interface, 49 at the ambient side
    double innerTemperatures[wallNodesPerLayer];  // 0 at the gas side, 49 at the interface
    double outerIncrements[wallNodesPerLayer];
    double innerIncrements[wallNodesPerLayer];
    double outerSpacing;
    double innerSpacing;
    double nodePositions[wallPositionSlots];
    double wallProfile[wallProfileLength];  // inner nodes 0..49, then outer nodes 1..49
};
inline constexpr int wallStateLength = 401;
static_assert(sizeof(WallState) == wallStateLength * sizeof(double));

// Spacings, node positions, ambient temperatures and zero increments; not the profile.
void buildWallGrid(WallState& next, const WallLayerData& layers, double ambientTemperature);

void advanceWallTemperatures(WallState& next, const WallLayerData& layers, double innerCoefficient,
                             double gasTemperature, double ambientTemperature, double timeStep);

// Heat flow from the gas into the wall, W; a NaN result reads 0.0.
double wallHeatFlow(double innerCoefficient, double innerArea, double gasTemperature,
                    double gasSideWallTemperature);

}  // namespace blocks
