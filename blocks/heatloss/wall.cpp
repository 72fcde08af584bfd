#include "blocks/heatloss/wall.hpp"

#include <cmath>

namespace blocks {

WallLayerData builtInWallLayers() {
    // Thicknesses are given in millimetres; the products are the stored doubles.
    return {7.1 * 0.001, 953.0, 0.38, 2090.0, 1010.0, 0.54, 1490.0, 38.2 * 0.001};
}

void buildWallGrid(WallState& next, const WallLayerData& layers, double ambientTemperature) {
    const double s1 = layers.innerThickness;
    const double s2 = layers.outerThickness;
    const double L = s1 + s2;
    const double dx1 = std::fabs(s1 / 49.0);
    const double dx2 = std::fabs(s2 / 49.0);
    next.innerSpacing = dx1;
    next.outerSpacing = dx2;

    double* pos = next.nodePositions;
    for (int k = 0; k < wallPositionSlots; ++k) pos[k] = 0.0;
    // Positions are accumulated, not multiplied out: the rounding of x decides where the
    // grid turns from the inner to the outer spacing and where it stops. A zero or infinite
    // thickness keeps x from passing L, so the loop also stops at the last slot.
    double x = dx1;
    for (int n = 2; n <= wallPositionSlots && L >= x; ++n) {
        if (s1 > x) {
            pos[n - 1] = pos[n - 2] + dx1;
            x = x + dx1;
        } else {
            pos[n - 1] = pos[n - 2] + dx2;
            x = x + dx2;
        }
    }

    for (int i = 0; i < wallNodesPerLayer; ++i) {
        next.innerTemperatures[i] = ambientTemperature;
        next.outerTemperatures[i] = ambientTemperature;
        next.innerIncrements[i] = 0.0;
        next.outerIncrements[i] = 0.0;
    }
}

namespace {

// Second difference of one layer's interior nodes times its Fourier number.
void layerIncrements(const double* T, double* dT, double fourier) {
    for (int i = 1; i <= wallNodesPerLayer - 2; ++i) {
        dT[i] = (T[i - 1] + (T[i + 1] - 2.0 * T[i])) * fourier;
        if (std::isinf(dT[i])) dT[i] = infiniteIncrementSubstitute;
    }
}

}  // namespace

void advanceWallTemperatures(WallState& next, const WallLayerData& layers, double innerCoefficient,
                             double gasTemperature, double ambientTemperature, double timeStep) {
    double* Ti = next.innerTemperatures;
    double* To = next.outerTemperatures;
    const double dx1 = next.innerSpacing;
    const double dx2 = next.outerSpacing;
    const double lambda1 = layers.innerConductivity;
    const double lambda2 = layers.outerConductivity;

    const double fo1 =
        (lambda1 / (layers.innerDensity * layers.innerHeatCapacity)) * timeStep / (dx1 * dx1);
    const double fo2 =
        (lambda2 / (layers.outerDensity * layers.outerHeatCapacity)) * timeStep / (dx2 * dx2);

    // Quasi-steady convective balance at the gas side; h_i = 0 makes it adiabatic.
    double r1 = lambda1 / (dx1 * innerCoefficient);
    if (r1 > boundaryRatioLimit) r1 = boundaryRatioLimit;
    Ti[0] = (gasTemperature + Ti[1] * r1) / (1.0 + r1);

    const double r2 = lambda2 / (outerHeatTransferCoefficient * dx2);
    To[wallNodesPerLayer - 1] = (ambientTemperature + To[wallNodesPerLayer - 2] * r2) / (1.0 + r2);

    // Interface node: continuity of the conductive flux.
    const double q1 = lambda1 / dx1;
    const double q2 = lambda2 / dx2;
    Ti[wallNodesPerLayer - 1] = (q1 * Ti[wallNodesPerLayer - 2] + q2 * To[1]) / (q1 + q2);

    layerIncrements(Ti, next.innerIncrements, fo1);
    To[0] = Ti[wallNodesPerLayer - 1];
    layerIncrements(To, next.outerIncrements, fo2);

    for (int i = 0; i < wallNodesPerLayer; ++i) {
        Ti[i] = Ti[i] + next.innerIncrements[i];
        To[i] = To[i] + next.outerIncrements[i];
    }
    for (int i = 0; i < wallNodesPerLayer; ++i) next.wallProfile[i] = Ti[i];
    for (int j = 0; j < wallNodesPerLayer - 1; ++j) next.wallProfile[wallNodesPerLayer + j] = To[1 + j];
}

double wallHeatFlow(double innerCoefficient, double innerArea, double gasTemperature,
                    double gasSideWallTemperature) {
    const double q = ((gasTemperature - gasSideWallTemperature) * innerCoefficient) * innerArea;
    return std::isnan(q) ? 0.0 : q;
}

}  // namespace blocks
