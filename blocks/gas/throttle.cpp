/*
 * Gives the outlet state of a throttle that can instead run a built-in piston compressor. A reset
 * flag, then a start-up gate, short-circuit with fixed outputs. Otherwise the inlet enthalpy comes
 * from p1 and T1, and the outlet temperature from p2 and an outlet enthalpy. That enthalpy equals
 * the inlet one when throttling and is raised by compressedEnthalpy when compressing, the only
 * path with nonzero power and a replaced mass flow.
 */
#include "blocks/gas/throttle.hpp"

#include "blocks/gas/compression.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks {

namespace {
// pi/4 * (0.1 m)^2 * 0.1 m * 1/s: the built-in compressor's swept-volume rate.
constexpr double builtInSweptVolumeRate = 7.853981633974484e-4;  // m3/s
// Efficiency handed to compressedEnthalpy on the compressor path.
constexpr double builtInEfficiency = 0.7;
constexpr double startupGateLimit = 5.0;

// Temperature of the state fixed by pressure p and enthalpy h.
double temperatureAt(double p, double h) {
    return hydrogen::stateFromPressureEnthalpy(p, h).T;
}
}  // namespace

void Brunetta(const double* compressionFlag, const double* p1In, const double* throttleFlag,
              const double* T1In, const double* p2In, const double* massFlowIn,
              const double* startupGate, const double* reset, double* pOut, double* TOut,
              double* power, double* compressed, double* massFlowOut, double* pDown) {
    const double fc = *compressionFlag;
    const double p1 = *p1In;
    const double ft = *throttleFlag;
    const double T1 = *T1In;
    const double p2 = *p2In;
    const double mIn = *massFlowIn;

    // Reset is checked first, so any nonzero reset, NaN included, wins over the start-up gate.
    if (*reset != 0.0) {
        *pOut = 1000000.0;
        *TOut = 283.15;
        *power = 0.0;
        *compressed = 0.0;
        *massFlowOut = 1.0e-5;
        *pDown = 100000.0;
        return;
    }
    // A gate at or below 5 passes mass flow and p2 through with a fixed outlet state; a NaN gate
    // fails this test and proceeds to the full calculation.
    if (*startupGate <= startupGateLimit) {
        *pOut = 100000.0;
        *TOut = 298.15;
        *power = 0.0;
        *compressed = 0.0;
        *massFlowOut = mIn;
        *pDown = p2;
        return;
    }

    const double rho1 = hydrogen::densityFromPressure(p1, T1);
    const double h1 = hydrogen::hydrogenEnthalpy(rho1, T1);

    double P = 0.0;
    double k = 0.0;
    double m = mIn;
    double T;
    // A compression flag of exactly 0.0 throttles isenthalpically, whatever the throttle flag.
    if (fc == 0.0) {
        T = temperatureAt(p2, h1);
    } else if (ft != 0.0) {
        // Both flags nonzero: still a throttle, but at or below lowPressureLimit the temperature
        // is the fixed lowPressureTemperature.
        T = p2 <= lowPressureLimit ? lowPressureTemperature : temperatureAt(p2, h1);
    } else {
        const CompressionFlow c = compressionFlow(p1, T1, rho1, p2, builtInSweptVolumeRate);
        const double h2 =
            compressedEnthalpy(h1, c.pressureRatio, c.isentropicExponent, builtInEfficiency);
        // Enthalpy rise in J/kg times the compressor's mass flow in kg/s gives the power in W.
        P = (h2 - h1) * c.massFlow;
        T = p2 <= lowPressureLimit ? lowPressureTemperature : temperatureAt(p2, h2);
        k = 1.0;
        m = c.massFlow;
    }

    *pOut = p2;
    *TOut = T;
    *power = P;
    *compressed = k;
    *massFlowOut = m;
    *pDown = p2;
}

}  // namespace blocks
