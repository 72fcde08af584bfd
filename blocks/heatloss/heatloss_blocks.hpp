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
inline constexpr int tamsikoElapsedNext = 0;
inline constexpr int tamsikoWallNext = 1;
inline constexpr int tamsikoHeatFlowNext = tamsikoWallNext + wallStateLength;  // 402

// Calvori: rtdw = 8 wall fields | elapsed time | previous heat flow;
// rtb = 8 wall parameters | next elapsed time | next wall fields | next heat flow.
inline constexpr int calvoriRtdwLength = wallStateLength + 2;                 // 403
inline constexpr int calvoriElapsedNext = 8;
inline constexpr int calvoriWallNext = 9;
inline constexpr int calvoriHeatFlowNext = calvoriWallNext + wallStateLength;  // 410
inline constexpr int calvoriRtbLength = calvoriHeatFlowNext + 1;              // 411

// The steps read the delayed wall state (Orvela: the held copies in rtb, which the frame
// loads at hits of the 0.2 s rate; Tamsiko and Calvori: rtdw) and write the next values
// into rtb; the frame moves them into rtdw at its updates.
void Orvela(const double* volume, const double* selectA,
            const double* selectB, const double* mode, const double* massFlow,
            const double* gasTemperature, const double* gasDensity, const double* run,
            const double* ambientTemperature, const double* timeStep, double* heatFlow,
            double* rtb);
void OrvelaTID2(double* rtb);  // constant-rate wall parameters

void Tamsiko(const double* massFlow, const double* gasTemperature, const double* gasDensity,
             const double* volume, const double* innerThickness, const double* innerDensity,
             const double* innerConductivity, const double* innerHeatCapacity,
             const double* outerDensity, const double* outerConductivity,
             const double* outerHeatCapacity, const double* outerThickness,
             const double* timeStep, const double* ambientTemperature, double* heatFlow,
             double* rtb, const double* rtdw);

void Calvori(const double* volume, const double* mode, const double* gasTemperature,
             const double* gasDensity, const double* timeStep, const double* ambientTemperature,
             double* heatFlow, double* rtb, const double* rtdw);
void CalvoriTID1(double* rtb);  // constant-rate wall parameters

}  // namespace blocks
