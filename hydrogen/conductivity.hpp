#pragma once
// Thermal conductivity of normal hydrogen (Assael et al. 2011) with the simplified
// empirical critical enhancement.
namespace hydrogen {

// Not the equation of state's reducing density: the correlation was fitted with this one.
inline constexpr double conductivityCriticalDensity = 31.262;  // kg/m3

struct HydrogenConductivityCoefficients {
    double A1[7];  // dilute-gas numerator, powers 0..6 of Tr
    double A2[4];  // dilute-gas denominator, powers 0..3 of Tr
    double B1[5];  // excess term, powers 1..5 of rho_r
    double B2[5];
    double C1, C2, C3;  // critical enhancement
};

double hydrogenThermalConductivity(double rho, double T);  // W/(m K)

}  // namespace hydrogen
