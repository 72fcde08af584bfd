// Cost of the hydrogen property functions and residuals at a dense and a dilute
// state, and of the bare pow/exp calls one evaluation makes (the floor).
#include <benchmark/benchmark.h>

#include <cmath>

#include "hydrogen/conductivity.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/viscosity.hpp"

namespace {

using namespace hydrogen;

constexpr double denseRho = 40.2, denseT = 288.15;
constexpr double diluteRho = 1.0, diluteT = 500.0;

void property(benchmark::State& state, double (*F)(double, double), double rho, double T) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rho);
        benchmark::DoNotOptimize(T);
        benchmark::DoNotOptimize(F(rho, T));
    }
}

#define PROPERTY_BENCH(F)                                        \
    BENCHMARK_CAPTURE(property, F##_dense, F, denseRho, denseT); \
    BENCHMARK_CAPTURE(property, F##_dilute, F, diluteRho, diluteT)

PROPERTY_BENCH(hydrogenPressure);
PROPERTY_BENCH(hydrogenInternalEnergy);
PROPERTY_BENCH(hydrogenEnthalpy);
PROPERTY_BENCH(hydrogenIsochoricHeatCapacity);
PROPERTY_BENCH(hydrogenIsobaricHeatCapacity);
PROPERTY_BENCH(hydrogenViscosity);
PROPERTY_BENCH(hydrogenThermalConductivity);

// Residual at a target 1 % off the state's own value.
template <class Residual>
void runResidual(benchmark::State& state, Residual residual, double x, double target) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(residual(x, target));
    }
}

void residualPressure(benchmark::State& state, double rho, double T) {
    runResidual(state, [T](double r, double p) { return pressureResidual(r, p, T); }, rho,
                1.01 * hydrogenPressure(rho, T));
}

// With the temperature factors computed once, as a density solve can.
void residualPressureAtFixedTemperature(benchmark::State& state, double rho, double T) {
    const PressureTemperatureTerms terms = pressureTemperatureTerms(T);
    runResidual(state, [&terms](double r, double p) { return pressureResidual(r, p, terms); }, rho,
                1.01 * hydrogenPressure(rho, T));
}

void residualReferencePressure(benchmark::State& state, double rho, double) {
    runResidual(state, [](double r, double p) { return referencePressureResidual(r, p); }, rho,
                1.01 * hydrogenPressure(rho, referenceTemperature));
}

void residualInternalEnergy(benchmark::State& state, double rho, double T) {
    runResidual(state, [rho](double t, double u) { return internalEnergyResidual(t, u, rho); }, T,
                1.01 * hydrogenInternalEnergy(rho, T));
}

// With the density factors computed once, as a temperature solve can.
void residualInternalEnergyAtFixedDensity(benchmark::State& state, double rho, double T) {
    const EnergyDensityTerms terms = energyDensityTerms(rho);
    runResidual(state, [&terms](double t, double u) { return internalEnergyResidual(t, u, terms); }, T,
                1.01 * hydrogenInternalEnergy(rho, T));
}

void residualPressureEnthalpy(benchmark::State& state, double rho, double T) {
    double x[2] = {T, rho};
    double p = 1.01 * hydrogenPressure(rho, T);
    double h = 1.01 * hydrogenEnthalpy(rho, T);
    double F[4];
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(p);
        pressureEnthalpyResidual(x, p, h, F);
        benchmark::DoNotOptimize(F);
    }
}

#define RESIDUAL_BENCH(F)                                  \
    BENCHMARK_CAPTURE(F, dense, denseRho, denseT);         \
    BENCHMARK_CAPTURE(F, dilute, diluteRho, diluteT)

RESIDUAL_BENCH(residualPressure);
RESIDUAL_BENCH(residualPressureAtFixedTemperature);
RESIDUAL_BENCH(residualReferencePressure);
RESIDUAL_BENCH(residualInternalEnergy);
RESIDUAL_BENCH(residualInternalEnergyAtFixedDensity);
RESIDUAL_BENCH(residualPressureEnthalpy);

// Floors: the transcendental calls of one evaluation, with arguments of the same
// kind (powers of tau with the term exponents, small integer powers of delta,
// squares, exponentials of moderate arguments), and nothing else.
struct CallCounts {
    int tauPowerSets;   // sets of 14 powers tau^(t_i - s)
    int deltaPowers;    // pow(delta, n), n small integer
    int squares;        // pow(x, 2)
    int exponentials;
};

void transcendentalFloor(benchmark::State& state, CallCounts c, double rho, double T) {
    const HydrogenEosCoefficients& k = hydrogenEosCoefficients;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rho);
        benchmark::DoNotOptimize(T);
        const double delta = rho / criticalDensity;
        const double tau = criticalTemperature / T;
        double acc = 0.0;
        for (int s = 0; s < c.tauPowerSets; ++s)
            for (int i = 0; i < eosTermCount; ++i) acc += std::pow(tau, k.t[i] - s);
        for (int n = 0; n < c.deltaPowers; ++n) acc += std::pow(delta, static_cast<double>(n));
        for (int n = 0; n < c.squares; ++n) acc += std::pow(delta - 0.1 * n, 2.0);
        for (int n = 0; n < c.exponentials; ++n) acc += std::exp(-delta - 0.1 * n * tau);
        benchmark::DoNotOptimize(acc);
    }
}

// Counts as the property functions make them.
constexpr CallCounts pressureCalls{1, 4, 10, 6};
constexpr CallCounts pressureFixedTCalls{0, 4, 5, 6};
constexpr CallCounts internalEnergyCalls{1, 4, 10, 11};
constexpr CallCounts internalEnergyFixedRhoCalls{1, 0, 5, 10};
constexpr CallCounts enthalpyCalls{2, 5, 10, 11};
constexpr CallCounts isochoricCalls{1, 4, 23, 11};
constexpr CallCounts isobaricCalls{3, 6, 25, 11};
// Viscosity and conductivity raise to integer powers only (plus one log and one sqrt
// in the viscosity, left out).
constexpr CallCounts viscosityCalls{0, 14, 0, 2};
constexpr CallCounts conductivityCalls{0, 17, 0, 1};

BENCHMARK_CAPTURE(transcendentalFloor, pressure_dense, pressureCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, pressureFixedT_dense, pressureFixedTCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, internalEnergy_dense, internalEnergyCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, internalEnergyFixedRho_dense, internalEnergyFixedRhoCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, enthalpy_dense, enthalpyCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, isochoric_dense, isochoricCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, isobaric_dense, isobaricCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, viscosity_dense, viscosityCalls, denseRho, denseT);
BENCHMARK_CAPTURE(transcendentalFloor, conductivity_dense, conductivityCalls, denseRho, denseT);

}  // namespace

BENCHMARK_MAIN();
