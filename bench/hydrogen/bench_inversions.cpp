// Inversions over a grid of refuelling states (T 233-353 K, p 1-87.5 MPa). One
// benchmark iteration is one solve; the counter "evaluations" is the mean number of
// residual evaluations per solve over the grid.
#include <benchmark/benchmark.h>

#include <vector>

#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"
#include "hydrogen/levenberg_marquardt.hpp"

using namespace hydrogen;

namespace {

// A grid point holds the chosen T and p, the density solved from them, and u and h evaluated at
// (rho, T). This gives every inversion a consistent target.
struct GridState {
    double T, p, rho, u, h;
};

// The grid is built once, on the first call. It has 9 temperatures from 233.15 to 353.15 K in 15 K
// steps and 11 pressures from 1 to 87.5 MPa in 8.65 MPa steps: 99 states, ordered
// temperature-major.
const std::vector<GridState>& grid() {
    static const std::vector<GridState> states = [] {
        std::vector<GridState> s;
        for (int i = 0; i <= 8; ++i) {
            const double T = 233.15 + 15.0 * i;
            for (int j = 0; j <= 10; ++j) {
                const double p = 1e6 + 8.65e6 * j;
                const double rho = densityFromPressure(p, T);
                s.push_back({T, p, rho, hydrogenInternalEnergy(rho, T), hydrogenEnthalpy(rho, T)});
            }
        }
        return s;
    }();
    return states;
}

template <class Solve>
double meanEvaluations(Solve solve) {
    double total = 0.0;
    for (const GridState& s : grid()) total += solve(s);
    return total / static_cast<double>(grid().size());
}

template <class Invert, class Count>
void runGrid(benchmark::State& state, Invert invert, Count count) {
    const std::vector<GridState>& g = grid();
    // k cycles through the grid and wraps at its size. Consecutive iterations solve different
    // states, and the timing averages over the whole grid.
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(invert(g[k]));
        if (++k == g.size()) k = 0;
    }
    state.counters["evaluations"] = meanEvaluations(count);
}

void BM_densityFromPressure(benchmark::State& state) {
    runGrid(
        state, [](const GridState& s) { return densityFromPressure(s.p, s.T); },
        [](const GridState& s) {
            // The count re-runs the solver on pressureResidual from densityStartValue to read
            // .evaluations, which the timed call does not return.
            return levenbergMarquardtSolve(
                       [&](double rho) { return pressureResidual(rho, s.p, s.T); },
                       densityStartValue)
                .evaluations;
        });
}

void BM_referenceDensity(benchmark::State& state) {
    runGrid(
        state, [](const GridState& s) { return referenceDensity(s.p); },
        [](const GridState& s) {
            return levenbergMarquardtSolve(
                       [&](double rho) { return referencePressureResidual(rho, s.p); },
                       densityStartValue)
                .evaluations;
        });
}

void BM_temperatureFromInternalEnergy(benchmark::State& state) {
    runGrid(
        state, [](const GridState& s) { return temperatureFromInternalEnergy(s.u, s.rho); },
        [](const GridState& s) {
            return levenbergMarquardtSolve(
                       [&](double T) { return internalEnergyResidual(T, s.u, s.rho); },
                       temperatureStartValue)
                .evaluations;
        });
}

void BM_stateFromPressureEnthalpy(benchmark::State& state) {
    runGrid(
        state, [](const GridState& s) { return stateFromPressureEnthalpy(s.p, s.h); },
        [](const GridState& s) {
            // This is a two-dimensional solve with x = {T, rho} and a four-entry residual array,
            // started from pressureEnthalpyStartValue.
            return levenbergMarquardtSolve2D(
                       [&](const double x[2], double F[4]) {
                           pressureEnthalpyResidual(x, s.p, s.h, F);
                       },
                       Vector2{pressureEnthalpyStartValue.T, pressureEnthalpyStartValue.rho})
                .evaluations;
        });
}

// The damped steps alone.
void BM_levenbergMarquardtStep(benchmark::State& state) {
    // J passes through DoNotOptimize on every iteration, so the step cannot be folded to a
    // constant.
    double J = 0.37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(J);
        benchmark::DoNotOptimize(levenbergMarquardtStep(J, 0.1, 2.5));
    }
}

void BM_levenbergMarquardtStep2D(benchmark::State& state) {
    const Matrix6x2 A0{1.5e6, 2.0e4, 0.0, 0.0, 0.1, 0.0, 3.0e5, 1.4e4, 0.0, 0.0, 0.0, 0.1};
    const Vector6 b0{-1e5, -2e3, 0.0, 0.0, 0.0, 0.0};
    for (auto _ : state) {
        // Fresh copies are made each iteration, so every call sees the same 6x2 system whatever
        // the step does to its arguments.
        Matrix6x2 A = A0;
        Vector6 b = b0;
        benchmark::DoNotOptimize(levenbergMarquardtStep2D(A, b));
    }
}

BENCHMARK(BM_densityFromPressure);
BENCHMARK(BM_referenceDensity);
BENCHMARK(BM_temperatureFromInternalEnergy);
BENCHMARK(BM_stateFromPressureEnthalpy);
BENCHMARK(BM_levenbergMarquardtStep);
BENCHMARK(BM_levenbergMarquardtStep2D);

}  // namespace

BENCHMARK_MAIN();
