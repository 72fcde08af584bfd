#pragma once
// Helmholtz equation of state of normal hydrogen (Leachman et al. 2009) and the
// residuals that the inversions drive to zero. Pure functions of doubles.
#include <cstdint>

namespace hydrogen {

inline constexpr double gasConstant = 8.31446261815324;   // J/(mol K)
inline constexpr double eosMolarMass = 0.002016;          // kg/mol
inline constexpr double criticalTemperature = 33.145;     // K
// 15.508 mol/dm3 * 2.016 g/mol, held one unit in the last place below the nearest
// double to 31.264128 kg/m3: the results the blocks are checked against use it.
inline constexpr double criticalDensity = 31.264127999999996;  // kg/m3
inline constexpr double referenceTemperature = 288.15;    // K
inline constexpr double pressureResidualScale = 1e-5;     // Pa -> bar

inline constexpr int eosTermCount = 14;
inline constexpr int eosPolynomialTerms = 7;   // terms 1..7
inline constexpr int eosExponentialTerms = 2;  // terms 8, 9
inline constexpr int eosGaussianTerms = 5;     // terms 10..14
inline constexpr int eosIdealGasTerms = 5;     // ideal-gas sum over k = 3..7

// Published coefficients for normal hydrogen. Index 0 of the per-term arrays is
// term 1; phi, beta, gamma, D belong to the Gaussian terms 10..14; a holds
// a1..a7 and b holds b3..b7.
struct HydrogenEosCoefficients {
    double N[eosTermCount];
    double t[eosTermCount];
    std::int8_t d[eosTermCount];
    double phi[eosGaussianTerms];
    double beta[eosGaussianTerms];
    double gamma[eosGaussianTerms];
    double D[eosGaussianTerms];
    double a[7];
    double b[eosIdealGasTerms];
};

inline constexpr HydrogenEosCoefficients hydrogenEosCoefficients = {
    {-6.93643, 0.01, 2.1101, 4.52059, 0.732564, -1.34086, 0.130985, -0.777414, 0.351944,
     -0.0211716, 0.0226312, 0.032187, -0.0231752, 0.0557346},
    {0.6844, 1.0, 0.989, 0.489, 0.803, 1.1444, 1.409, 1.754, 1.311, 4.187, 5.646, 0.791,
     7.249, 2.986},
    {1, 4, 1, 1, 2, 2, 3, 1, 3, 2, 1, 3, 1, 1},
    {-1.685, -0.489, -0.103, -2.506, -1.607},
    {-0.171, -0.2245, -0.1304, -0.2785, -0.3967},
    {0.7164, 1.3444, 1.4517, 0.7204, 1.5445},
    {1.506, 0.156, 1.736, 0.67, 1.662},
    {-1.4579856475, 1.888076782, 1.616, -0.4117, -0.792, 0.758, 1.217},
    {-16.0205159149, -22.6580178006, -60.0090511389, -74.9434303817, -206.9392065168},
};

double hydrogenPressure(double rho, double T);               // Pa
double hydrogenInternalEnergy(double rho, double T);         // J/kg
double hydrogenEnthalpy(double rho, double T);               // J/kg
double hydrogenIsochoricHeatCapacity(double rho, double T);  // J/(kg K)
double hydrogenIsobaricHeatCapacity(double rho, double T);   // kJ/(kg K): callers multiply by 1000

double pressureResidual(double rho, double pTarget, double T);        // bar
double referencePressureResidual(double rho, double pTarget);         // bar, at 288.15 K
double internalEnergyResidual(double T, double uTarget, double rho);  // J/kg
// x = (T, rho). F = (p - pTarget [Pa], h - hTarget [J/kg], 0, 0); all four are always written.
void pressureEnthalpyResidual(const double x[2], double pTarget, double hTarget, double F[4]);

// The temperature-only factors of the pressure (tau, tau^t_i and the tau part of the
// Gaussian exponents). A density solve at fixed temperature computes them once;
// the functions below give results bit for bit equal to the plain ones above.
struct PressureTemperatureTerms {
    double T;
    double tau;
    double tauPowT[eosTermCount];
    double gaussianTau[eosGaussianTerms];  // beta_i * (tau - gamma_i)^2
};
PressureTemperatureTerms pressureTemperatureTerms(double T);
double hydrogenPressure(double rho, const PressureTemperatureTerms& terms);
double pressureResidual(double rho, double pTarget, const PressureTemperatureTerms& terms);

// The density-only factors of the internal energy (delta^d_i, exp(-delta) and the
// delta part of the Gaussian exponents). A temperature solve at fixed density
// computes them once; the results equal the plain functions' bit for bit.
struct EnergyDensityTerms {
    double rho;
    double delta;
    double expMinusDelta;
    double deltaPow[4];                      // delta^1 .. delta^4
    double gaussianDelta[eosGaussianTerms];  // phi_i * (delta - D_i)^2
};
EnergyDensityTerms energyDensityTerms(double rho);
double hydrogenInternalEnergy(const EnergyDensityTerms& terms, double T);
double internalEnergyResidual(double T, double uTarget, const EnergyDensityTerms& terms);

// Tables fixed at compile time, equal bit for bit to the run-time computations.
struct EosCoefficientSquares {
    double gaussianT[eosGaussianTerms];  // pow(t_i, 2) of the Gaussian terms
    double b[eosIdealGasTerms];          // pow(b_k, 2)
};
extern const EosCoefficientSquares eosCoefficientSquares;
extern const PressureTemperatureTerms referenceTemperatureTerms;  // pressureTemperatureTerms(288.15 K)

}  // namespace hydrogen
