/*
 * Sums a dilute-gas viscosity, an initial-density correction and a high-density term, then
 * converts the total to Pa s.
 */
#include "hydrogen/viscosity.hpp"

#include <cmath>

#include "hydrogen/eos.hpp"

namespace hydrogen {

double hydrogenViscosity(double rho, double T) {
    constexpr const HydrogenViscosityCoefficients& k = hydrogenViscosityCoefficients;
    const double reducedT = T * viscosityEnergyScaleInverse;  // T*
    const double Tr = T / criticalTemperature;
    const double rhoR = rho / viscosityScalingDensity;

    const double L = std::log(reducedT);
    double lnS = 0.0;
    // ln S* is a quartic in ln T*.
    for (int i = 0; i < 5; ++i) lnS += k.a[i] * std::pow(L, static_cast<double>(i));
    const double S = std::exp(lnS);

    // Intermediate viscosities in micro-pascal seconds.
    const double eta0 = 0.021357 * std::sqrt(viscosityMolarMass * T) / (0.088209 * S);

    double B = 0.0;
    // B* is a polynomial in 1/T*.
    for (int i = 0; i < 7; ++i) B += k.b[i] * std::pow(reducedT, static_cast<double>(-i));
    // The correction scales eta0 by B* and by rho times K.
    const double eta1 = B * eta0 * rho * viscosityInitialDensityScale;

    const double rhoR2 = std::pow(rhoR, 2.0);
    const double etaHigh = k.c[0] * rhoR2 *
                           std::exp(k.c[1] * Tr + k.c[2] / Tr + k.c[3] * rhoR2 / (k.c[4] + Tr) +
                                    k.c[5] * std::pow(rhoR, 6.0));
    return 1e-6 * (etaHigh + (eta1 + eta0));
}

}  // namespace hydrogen
