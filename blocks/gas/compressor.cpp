/*
 * Implements the Dessaro compressor block. When it is enabled and p1 is nonzero, it solves the
 * inlet density and enthalpy and forms the swept volume rate from bore, stroke and speed. It takes
 * the flow and isentropic exponent from compressionFlow and reports power as the enthalpy rise
 * times the flow. The aftercooler heat is the enthalpy drop to the cooler temperature at p2.
 * Otherwise it passes the flow and T1 through with zero power.
 */
#include "blocks/gas/compressor.hpp"

#include <cmath>

#include "blocks/gas/compression.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks {

void Dessaro(const double* enable, const double* stroke, const double* bore,
             const double* speed, const double* efficiencyPercent, const double* coolerCelsius,
             const double* T1In, const double* massFlowIn, const double* run, const double* p1In,
             const double* p2In, double* power, double* coolerHeat, double* massFlowOut,
             double* TOut, double* one, double* pOut) {
    const double T1 = *T1In;
    const double p1 = *p1In;
    const double p2 = *p2In;

    if (*enable == 0.0 || p1 == 0.0) {
        // Pass-through keeps p1; idle reports ambient pressure. Both pass T1 on.
        const double pass = *enable == 0.0 ? p1 : 100000.0;
        *power = 0.0;
        *coolerHeat = 0.0;
        *massFlowOut = *massFlowIn;
        *TOut = T1;
        *one = 1.0;
        *pOut = pass;
        return;
    }

    const double rho1 = hydrogen::densityFromPressure(p1, T1);
    const double h1 = hydrogen::hydrogenEnthalpy(rho1, T1);
    const double d = *bore;
    // 0.785398... is pi/4, so this is piston area times stroke times speed. For example, a 0.1 m
    // bore, 0.1 m stroke and 10 1/s give about 0.00785 m3/s.
    const double sweptVolumeRate = *speed * (d * d * 0.7853981633974483 * *stroke);
    const CompressionFlow c = compressionFlow(p1, T1, rho1, p2, sweptVolumeRate);

    double m = c.massFlow;
    // A zero run flag zeroes the flow, which makes P zero. The branch below then reports no cooler
    // heat either.
    if (*run == 0.0) {
        m = 0.0;
    }
    const double h2 = compressedEnthalpy(h1, c.pressureRatio, c.isentropicExponent,
                                         *efficiencyPercent / 100.0);
    double P = (h2 - h1) * m;
    const double Tc = 273.15 + *coolerCelsius;
    double Q;
    // Nonpositive power, for example when p2 is below p1 so that h2 < h1, zeroes the power, the
    // heat and the flow together.
    if (P <= 0.0) {
        P = 0.0;
        Q = 0.0;
        m = 0.0;
    } else {
        const double rhoC = hydrogen::densityFromPressure(p2, Tc);
        const double hC = hydrogen::hydrogenEnthalpy(rhoC, Tc);
        // fabs reports the cooler heat as a magnitude, whichever side of hC h2 lies.
        Q = std::fabs((h2 - hC) * m);
    }

    *power = P;
    *coolerHeat = Q;
    *massFlowOut = m;
    *TOut = p2 <= lowPressureLimit ? lowPressureTemperature : Tc;
    *one = 1.0;
    *pOut = p2;
}

}  // namespace blocks
