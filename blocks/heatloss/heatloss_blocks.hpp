#pragma once
// Steps of the three vessel heat-loss blocks. Each is a pure function of its input
// pointers, its output pointer and the block's signal (rtb) and state (rtdw) arrays;
// the layouts below are those of the saved simulation state.
#include "blocks/heatloss/wall.hpp"

namespace blocks {

// Orvela: rtb = held copies of the 8 wall fields | 8 wall parameters | next values.
inline constexpr int orvelaRtdwLength = wallStateLength;                      // 401
inline constexpr int orvelaHeldOffset = 0;
inline constexpr int orvelaWallDataOffset = wallStateLength;                  // 401
inline constexpr int orvelaNextOffset = orvelaWallDataOffset + 8;             // 409
inline constexpr int orvelaRtbLength = orvelaNextOffset + wallStateLength;    // 810

// Tamsiko: rtdw = elapsed time | 8 wall fields | previous heat flow; rtb mirrors it.
inline constexpr int tamsikoRtdwLength = 1 + wallStateLength + 1;             // 403
inline constexpr int tamsikoRtbLength = tamsikoRtdwLength;

// Calvori: rtdw = 8 wall fields | elapsed time | previous heat flow;
// rtb = 8 wall parameters | next elapsed time | next wall fields | next heat flow.
inline constexpr int calvoriRtdwLength = wallStateLength + 2;                 // 403
inline constexpr int calvoriElapsedNext = 8;
inline constexpr int calvoriWallNext = 9;
inline constexpr int calvoriHeatFlowNext = calvoriWallNext + wallStateLength;  // 410
inline constexpr int calvoriRtbLength = calvoriHeatFlowNext + 1;              // 411

// loadHeldCopies: the frame's decision to refresh the held copies from rtdw before the
// step reads them (a major time step with a hit of the 0.2 s rate, or an unmappable rate).
void Orvela(bool loadHeldCopies, const double* volume, const double* selectA,
            const double* selectB, const double* mode, const double* massFlow,
            const double* gasTemperature, const double* gasDensity, const double* run,
            const double* ambientTemperature, const double* timeStep, double* heatFlow,
            double* rtb, const double* rtdw);
void OrvelaTID2(double* rtb);  // constant-rate wall parameters
void orvelaLoadHeldCopies(const double* rtdw, double* rtb);
void orvelaStoreStates(const double* rtb, double* rtdw);  // ungated: the frame gates it

void Tamsiko(const double* massFlow, const double* gasTemperature, const double* gasDensity,
             const double* volume, const double* innerThickness, const double* innerDensity,
             const double* innerConductivity, const double* innerHeatCapacity,
             const double* outerDensity, const double* outerConductivity,
             const double* outerHeatCapacity, const double* outerThickness,
             const double* timeStep, const double* ambientTemperature, double* heatFlow,
             double* rtb, const double* rtdw);
void tamsikoStoreStates(const double* rtb, double* rtdw);

void Calvori(const double* volume, const double* mode, const double* gasTemperature,
             const double* gasDensity, const double* timeStep, const double* ambientTemperature,
             double* heatFlow, double* rtb, const double* rtdw);
void CalvoriTID1(double* rtb);  // constant-rate wall parameters
void calvoriStoreStates(const double* rtb, double* rtdw);

}  // namespace blocks
