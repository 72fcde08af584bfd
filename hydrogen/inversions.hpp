#pragma once
// Inversions of the equation of state, each a Levenberg-Marquardt solve from a fixed
// start value. Nothing carries over between calls; a call always returns a value
// (the last accepted point when the solve does not converge).

namespace hydrogen {

inline constexpr double densityStartValue = 20.4;      // kg/m3
inline constexpr double temperatureStartValue = 270.0;  // K

struct TemperatureDensity {
    double T;    // K
    double rho;  // kg/m3
};

inline constexpr TemperatureDensity pressureEnthalpyStartValue{280.0, 10.0};

double densityFromPressure(double p, double T);              // kg/m3; p in Pa, T in K
double referenceDensity(double pNom);                        // kg/m3 at 288.15 K; pNom in Pa
double temperatureFromInternalEnergy(double u, double rho);  // K; u in J/kg, rho in kg/m3
TemperatureDensity stateFromPressureEnthalpy(double p, double h);  // p in Pa, h in J/kg

}  // namespace hydrogen
