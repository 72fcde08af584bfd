#pragma once
// Dynamic viscosity of normal hydrogen (Muzny et al. 2013, with the 2022 erratum).
namespace hydrogen {

inline constexpr double viscosityMolarMass = 2.01588;             // g/mol, dilute-gas part
inline constexpr double viscosityScalingDensity = 90.909090909;   // kg/m3
inline constexpr double viscosityEnergyScaleInverse = 0.03288391976323578;  // 1 / (30.41 K)
// Scale of the initial-density term: the second viscosity virial coefficient is
// B*(T*) sigma^3 N_A per mole, and the density comes in kg/m3, so
// K = sigma^3 N_A / M = 0.026198073e-27 m3 * 6.02214076e23 / 2.01588e-3 kg/mol
// (about 7.8263e-3 m3/kg).
inline constexpr double viscosityInitialDensityScale = 0.026198073e-27 * 6.02214076e23 / 2.01588e-3;

struct HydrogenViscosityCoefficients {
    double a[5];  // reduced collision integral, a0..a4
    double b[7];  // reduced second viscosity virial coefficient, b0..b6
    double c[6];  // high-density term, c1..c6
};

inline constexpr HydrogenViscosityCoefficients hydrogenViscosityCoefficients = {
    {0.20963, -0.455274, 0.143602, -0.0335325, 0.00276981},
    {-0.187, 2.4871, 3.7151, -11.0972, 9.0965, -3.8292, 0.5166},
    {6.43449673, 4.56334068e-2, 2.32797868e-1, 9.58326120e-1, 1.27941189e-1, 3.63576595e-1},
};

double hydrogenViscosity(double rho, double T);  // Pa s

}  // namespace hydrogen
