/*
 * Computes a piston compressor's delivery from the inlet state. The heat capacities and an
 * isothermal pressure-volume slope give the isentropic exponent, which sets the volumetric
 * efficiency; the efficiency and the delivery factors then give the mass flow. compressedEnthalpy
 * adds the isentropic enthalpy rise divided by the efficiency. The compressor block calls both
 * functions.
 */
#include "blocks/gas/compression.hpp"

#include <cmath>

#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks {

CompressionFlow compressionFlow(double p1, double T1, double rho1, double p2,
                                double sweptVolumeRate) {
    const double cp = 1000.0 * hydrogen::hydrogenIsobaricHeatCapacity(rho1, T1);
    const double cv = hydrogen::hydrogenIsochoricHeatCapacity(rho1, T1);

    // Isothermal dp/dv by a 1 Pa difference; the numerator is kept as the
    // difference of the two pressures, not folded to -1.
    const double v1 = 1.0 / rho1;
    const double pRaised = p1 + 1.0;
    const double rhoRaised = hydrogen::densityFromPressure(pRaised, T1);
    const double dpdv = (p1 - pRaised) / (v1 - 1.0 / rhoRaised);

    CompressionFlow c;
    c.isentropicExponent = dpdv * (-v1 / p1) * cp / cv;
    c.pressureRatio = p2 / p1;
    // For example, a pressure ratio of 4 with kappa 1.4 gives 1 - 0.1 * (4^(1/1.4) - 1), about
    // 0.83.
    c.volumetricEfficiency =
        1.0 - 0.1 * (std::pow(c.pressureRatio, 1.0 / c.isentropicExponent) - 1.0);
    const double lv = c.volumetricEfficiency;
    c.massFlow = sweptVolumeRate * rho1 * (1.0 - 0.05 * 1.1 / lv) * lv *
                 (1.0 - 0.025 * (c.pressureRatio - 1.0)) * 0.98;
    return c;
}

double compressedEnthalpy(double h1, double pressureRatio, double isentropicExponent,
                          double efficiency) {
    const double k = isentropicExponent;
    return h1 + (h1 * std::pow(pressureRatio, (k - 1.0) / k) - h1) / efficiency;
}

}  // namespace blocks
