#pragma once
// Capsule-shaped storage vessel: radius from the gas volume, inner surface, and the
// gas-side convection correlations that give the inner heat transfer coefficient.
#include <complex>

namespace blocks {

inline constexpr double capsuleCylinderLength = 1.82;  // m
inline constexpr double gravityAcceleration = 9.81;    // m/s2
inline constexpr double inletBoreDiameter = 0.00457;   // m
inline constexpr double inletBoreArea = 1.6402962102739372e-5;  // m2, pi * 0.00457^2 / 4

// Roots of a cubic (or lower) polynomial, highest power first, as the eigenvalues of
// its companion matrix. Unused slots stay 0.0; count says how many are roots.
struct PolynomialRoots {
    std::complex<double> roots[3];
    int count;
};
PolynomialRoots polynomialRoots(const double coef[4]);

double capsuleRadius(double volume);     // m; the third root of the volume cubic
double capsuleInnerArea(double radius);  // m2

// Gas transport properties at the stored state, evaluated once per block call.
struct GasTransport {
    double heatCapacity;  // J/(kg K)
    double viscosity;     // Pa s
    double conductivity;  // W/(m K)
};
GasTransport gasTransportProperties(double rho, double T);

// Tw is the gas-side wall node held from the previous call; a colder wall gives Ra < 0.
double rayleighNumber(double T, double rho, double D, double Tw, const GasTransport& gas);
double inletReynoldsNumber(double massFlow, double rho, double viscosity);

// Real part of the principal power x^e; for x < 0 that is |x|^e cos(e pi).
double realPower(double x, double e);

enum class NusseltLaw {
    natural,            // 0.104 Ra^0.352
    alternativeOrvela,  // 0.1 Ra^0.333
    alternativeCalvori, // 0.1 Ra^0.33
    mixed,              // (Nu_forced^4 + Nu_natural^4)^0.25
};
double naturalNusseltNumber(double Ra);
double alternativeNusseltNumber(double Ra, double exponent);
double mixedNusseltNumber(double Re, double Ra);
double innerNusseltNumber(NusseltLaw law, double Ra, double Re);  // Re read by the mixed law only
double innerHeatTransferCoefficient(double Nu, double conductivity, double D);  // W/(m2 K)

}  // namespace blocks
