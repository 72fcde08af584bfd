/*
 * Sums three parts of hydrogen's thermal conductivity at density rho and temperature T. The
 * dilute-gas part is a ratio of polynomials in Tr = T / criticalTemperature. The excess part is a
 * polynomial in rhoR whose coefficients are linear in Tr. The critical enhancement peaks at Tr = 1
 * and rhoR = 1, where its denominator shrinks to C2 and its Gaussian factor reaches one. Tr uses
 * the equation of state's critical temperature, while rhoR uses the correlation's own reducing
 * density.
 */
#include "hydrogen/conductivity.hpp"

#include <cmath>

#include "hydrogen/eos.hpp"

namespace hydrogen {
namespace {

constexpr HydrogenConductivityCoefficients coefficients = {
    {-0.340976, 4.5882, -1.4508, 0.326394, 0.00316939, 0.000190592, -1.139e-06},
    {138.497, -22.1878, 4.57151, 1.0},
    {0.0363081, -0.0207629, 0.031481, -0.0143097, 0.0017498},
    {0.0018337, -0.00886716, 0.015826, -0.0106283, 0.00280673},
    6.24e-4,
    -2.58e-7,
    0.837,
};

}  // namespace

double hydrogenThermalConductivity(double rho, double T) {
    const HydrogenConductivityCoefficients& k = coefficients;
    const double Tr = T / criticalTemperature;
    const double rhoR = rho / conductivityCriticalDensity;

    double numerator = 0.0;
    for (int i = 0; i < 7; ++i) numerator += k.A1[i] * std::pow(Tr, static_cast<double>(i));
    double denominator = 0.0;
    for (int i = 0; i < 4; ++i) denominator += k.A2[i] * std::pow(Tr, static_cast<double>(i));
    const double dilute = numerator / denominator;

    double excess = 0.0;
    for (int i = 0; i < 5; ++i) excess += (k.B1[i] + k.B2[i] * Tr) * std::pow(rhoR, static_cast<double>(i + 1));

    // No guard: at |Tr - 1| = -C2 the enhancement is infinite, as the correlation has it.
    const double critical = k.C1 / (std::fabs(Tr - 1.0) + k.C2) * std::exp(-std::pow(k.C3 * (rhoR - 1.0), 2.0));

    return dilute + excess + critical;
}

}  // namespace hydrogen
