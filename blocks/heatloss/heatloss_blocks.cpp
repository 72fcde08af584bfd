/*
 * Runs the three vessel heat-loss blocks, which share one wall step. Each call sizes the capsule
 * from the gas volume and picks a Nusselt law from its flags. It then either rebuilds the wall
 * grid or copies the held wall state, advances the wall one explicit step and writes the result
 * into the block's next-value slots. Wall state and parameters move through the rtb and rtdw
 * arrays by raw memcpy, so WallState and WallLayerData must stay plain arrays of doubles.
 */
#include "blocks/heatloss/heatloss_blocks.hpp"

#include <cstddef>
#include <cstring>

#include "blocks/heatloss/convection.hpp"

namespace blocks {

namespace {

// Index in doubles of wallProfile within WallState (4*50 + 2 + 100 = 302); its first slot is the
// gas-side wall temperature.
constexpr int wallProfileOffset = static_cast<int>(offsetof(WallState, wallProfile) / sizeof(double));

// Copies eight consecutive doubles from a block array into the parameter struct.
WallLayerData wallLayersAt(const double* p) {
    WallLayerData layers;
    std::memcpy(&layers, p, sizeof layers);
    return layers;
}

void writeWallLayers(double* p) {
    const WallLayerData layers = builtInWallLayers();
    std::memcpy(p, &layers, sizeof layers);
}

// One call's gas inputs, gathered so the three blocks can share heatLossCall.
struct GasState {
    double volume;
    double temperature;
    double density;
    double massFlow;  // read by the mixed law only
    double ambientTemperature;
    double timeStep;
};

// One call of the wall model shared by the three blocks: the initialising call rebuilds
// the grid at ambient temperature with h_i = 1; a running call starts from the held
// state with the convection coefficient of the chosen law. Returns the heat flow.
double heatLossCall(const WallLayerData& layers, const double* held, double* next,
                    bool initialise, NusseltLaw law, const GasState& gas) {
    const double r = capsuleRadius(gas.volume);
    const double D = 2.0 * r;
    const GasTransport props = gasTransportProperties(gas.density, gas.temperature);

    WallState state;
    double h;
    // Initialising ignores the held state entirely, so its contents do not matter on the first
    // call.
    if (initialise) {
        h = 1.0;
        buildWallGrid(state, layers, gas.ambientTemperature);
    } else {
        // Ra uses the held gas-side wall temperature from the previous call, not the one this step
        // produces.
        const double Ra = rayleighNumber(gas.temperature, gas.density, D,
                                         held[wallProfileOffset], props);
        // Only the mixed law reads Re, so the other laws skip the viscosity-based inlet
        // calculation.
        const double Re = law == NusseltLaw::mixed
                              ? inletReynoldsNumber(gas.massFlow, gas.density, props.viscosity)
                              : 0.0;
        h = innerHeatTransferCoefficient(innerNusseltNumber(law, Ra, Re), props.conductivity, D);
        // A running call starts from a full 401-double copy of the held state, so the held array
        // is never modified.
        std::memcpy(&state, held, sizeof state);
    }
    advanceWallTemperatures(state, layers, h, gas.temperature, gas.ambientTemperature,
                            gas.timeStep);
    // The heat flow uses the gas-side wall node after the step, with the same h that advanced it.
    const double q = wallHeatFlow(h, capsuleInnerArea(r), gas.temperature, state.wallProfile[0]);
    std::memcpy(next, &state, sizeof state);
    return q;
}

}  // namespace

// Fills Orvela's constant-rate parameter slots, rtb[401..408], with the built-in wall.
void OrvelaTID2(double* rtb) { writeWallLayers(rtb + orvelaWallDataOffset); }

// Orvela keeps everything in rtb and reports this call's own heat flow, not a delayed one.
void Orvela(const double* volume, const double* selectA,
            const double* selectB, const double* mode, const double* massFlow,
            const double* gasTemperature, const double* gasDensity, const double* run,
            const double* ambientTemperature, const double* timeStep, double* heatFlow,
            double* rtb) {
    // Flags compare exactly: a NaN mass flow counts as flow, a NaN selection as unequal.
    NusseltLaw law = NusseltLaw::natural;
    // Any nonzero mass flow selects the mixed law before mode and selection are looked at.
    if (*massFlow != 0.0) {
        law = NusseltLaw::mixed;
    } else if (*mode != 0.0 && *selectB == *selectA) {
        law = NusseltLaw::alternativeOrvela;
    }
    const GasState gas{*volume, *gasTemperature, *gasDensity, *massFlow, *ambientTemperature,
                       *timeStep};
    *heatFlow = heatLossCall(wallLayersAt(rtb + orvelaWallDataOffset), rtb + orvelaHeldOffset,
                             rtb + orvelaNextOffset, *run == 0.0, law, gas);
}

// The wall parameters come from the inputs on every call rather than from rtb.
void Tamsiko(const double* massFlow, const double* gasTemperature, const double* gasDensity,
             const double* volume, const double* innerThickness, const double* innerDensity,
             const double* innerConductivity, const double* innerHeatCapacity,
             const double* outerDensity, const double* outerConductivity,
             const double* outerHeatCapacity, const double* outerThickness,
             const double* timeStep, const double* ambientTemperature, double* heatFlow,
             double* rtb, const double* rtdw) {
    const WallLayerData layers{*innerThickness, *innerDensity,      *innerConductivity,
                               *innerHeatCapacity, *outerDensity,   *outerConductivity,
                               *outerHeatCapacity, *outerThickness};
    // A zero elapsed time marks the first call and rebuilds the wall grid.
    const double elapsed = rtdw[0];
    // The heat flow output is the value stored by the previous call, one step behind.
    const double previousHeatFlow = rtdw[tamsikoRtdwLength - 1];
    const GasState gas{*volume, *gasTemperature, *gasDensity, *massFlow, *ambientTemperature,
                       *timeStep};
    const NusseltLaw law = *massFlow == 0.0 ? NusseltLaw::natural : NusseltLaw::mixed;
    const double q = heatLossCall(layers, rtdw + 1, rtb + tamsikoWallNext, elapsed == 0.0, law, gas);
    // The accumulator grows by two time steps per call.
    rtb[tamsikoElapsedNext] = gas.timeStep + (elapsed + gas.timeStep);
    rtb[tamsikoHeatFlowNext] = q;
    *heatFlow = previousHeatFlow;
}

void CalvoriTID1(double* rtb) { writeWallLayers(rtb); }

void Calvori(const double* volume, const double* mode, const double* gasTemperature,
             const double* gasDensity, const double* timeStep, const double* ambientTemperature,
             double* heatFlow, double* rtb, const double* rtdw) {
    // Here the elapsed time and previous heat flow follow the 401 wall fields rather than
    // preceding them.
    const double elapsed = rtdw[wallStateLength];
    const double previousHeatFlow = rtdw[wallStateLength + 1];
    // Mass flow is 0.0 because Calvori never selects the mixed law.
    const GasState gas{*volume, *gasTemperature, *gasDensity, 0.0, *ambientTemperature,
                       *timeStep};
    const NusseltLaw law = *mode == 0.0 ? NusseltLaw::natural : NusseltLaw::alternativeCalvori;
    const double q = heatLossCall(wallLayersAt(rtb), rtdw, rtb + calvoriWallNext,
                                  elapsed == 0.0, law, gas);
    // This accumulator grows by one time step per call; for example, elapsed 0 with dt 0.2 gives
    // 0.2 here but 0.4 in Tamsiko.
    rtb[calvoriElapsedNext] = gas.timeStep + elapsed;
    rtb[calvoriHeatFlowNext] = q;
    *heatFlow = previousHeatFlow;
}

}  // namespace blocks
