#pragma once
// Real-gas piston compression shared by the throttle's compression path and the
// piston compressor: isentropic exponent from an isothermal 1 Pa difference,
// volumetric efficiency with 10 % clearance, delivery factors and outlet enthalpy.

namespace blocks {

struct CompressionFlow {
    double isentropicExponent;    // kappa
    double pressureRatio;         // p2 / p1
    double volumetricEfficiency;  // lambda_v
    double massFlow;              // kg/s
};

// rho1 is the density at (p1, T1); sweptVolumeRate in m3/s.
CompressionFlow compressionFlow(double p1, double T1, double rho1, double p2,
                                double sweptVolumeRate);

// Outlet enthalpy for an isentropic efficiency given as a fraction (0.7 = 70 %).
double compressedEnthalpy(double h1, double pressureRatio, double isentropicExponent,
                          double efficiency);

// Pressures at or below this give the fixed outlet temperature 273.15 K.
inline constexpr double lowPressureLimit = 110000.0;  // Pa
inline constexpr double lowPressureTemperature = 273.15;  // K

}  // namespace blocks
