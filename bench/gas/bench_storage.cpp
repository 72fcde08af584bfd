// mdlOutputs of the storage, tank and inlet plug-ins at typical refuelling
// states, each next to the property solves its step makes with the same
// arguments, so the share of the step spent in the solvers can be read off.
#include <benchmark/benchmark.h>

#include "blocks/gas/balance.hpp"
#include "bench/gas/plugin_outputs.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace {

using gasbench::runOutputs;

// Storage vessel at 45 MPa, 288.15 K, 1 m3, nominal 50 MPa.
constexpr double Ts = 288.15, ps = 45e6, Vs = 1.0, pNoms = 50e6;

// Each block gets the same 45 MPa, 288.15 K storage state as the Solves benchmark paired with it.
// The difference between the two timings is the step's cost outside the property solvers.
void BM_Istrane(benchmark::State& s) { runOutputs(s, "Istrane", {Ts, ps, Vs, pNoms}); }
void BM_Kestrin(benchmark::State& s) { runOutputs(s, "Kestrin", {Ts, ps, Vs}); }
void BM_Ombrisk(benchmark::State& s) { runOutputs(s, "Ombrisk", {Ts, ps, 1.0}); }
void BM_Rostavi(benchmark::State& s) { runOutputs(s, "Rostavi", {Ts, ps, 1.0}); }

// Each iteration makes one density solve at (ps, Ts) and one reference-density solve at pNoms, the
// same two solves the Istrane step makes.
void BM_IstraneSolves(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(hydrogen::densityFromPressure(ps, Ts));
        benchmark::DoNotOptimize(hydrogen::referenceDensity(pNoms));
    }
}
void BM_KestrinSolves(benchmark::State& state) {  // also the inlet blocks' one solve
    for (auto _ : state) benchmark::DoNotOptimize(hydrogen::densityFromPressure(ps, Ts));
}

// Discharging storage: 20 g/s for 0.1 s with 50 W wall loss.
constexpr double mdotOut = 0.02, dt = 0.1, q = 50.0;

void BM_Fennick(benchmark::State& s) {
    runOutputs(s, "Fennick", {mdotOut, Vs, Ts, ps, dt, q, 4.0e6, 0.0, 1.0, 2.0, pNoms, 1.0});
}
void BM_FennickSolves(benchmark::State& state) {
    // The end-of-step state (u1, rho1) is computed once, outside the timed loop, so only the
    // solves are timed. For example, rho1 = (m - 0.1 * 0.02) / 1.0 = rho0 - 0.002 kg/m3.
    const double rho0 = hydrogen::densityFromPressure(ps, Ts);
    const double m = Vs * rho0;
    const double u0 = hydrogen::hydrogenInternalEnergy(rho0, Ts);
    const double h0 = hydrogen::hydrogenEnthalpy(rho0, Ts);
    const double u1 = blocks::balance::dischargedEnergy(dt, m, mdotOut, u0, h0, q);
    const double rho1 = blocks::balance::dischargedDensity(m, dt, mdotOut, Vs);
    for (auto _ : state) {
        // These are the three solves of the discharging step: start density, end temperature from
        // (u1, rho1), and reference density.
        benchmark::DoNotOptimize(hydrogen::densityFromPressure(ps, Ts));
        benchmark::DoNotOptimize(hydrogen::temperatureFromInternalEnergy(u1, rho1));
        benchmark::DoNotOptimize(hydrogen::referenceDensity(pNoms));
    }
}

void BM_Halvetro(benchmark::State& s) {
    const double rho0 = hydrogen::densityFromPressure(ps, Ts);
    // Halvetro receives h0, u0 and the mass as inputs, so its step needs no start-density solve.
    // Its Solves benchmark therefore times only the reference density and the end temperature.
    runOutputs(s, "Halvetro", {mdotOut, hydrogen::hydrogenEnthalpy(rho0, Ts), hydrogen::hydrogenInternalEnergy(rho0, Ts),
                               Vs * rho0, dt, Vs, q, pNoms});
}
void BM_HalvetroSolves(benchmark::State& state) {
    const double rho0 = hydrogen::densityFromPressure(ps, Ts);
    const double u1 = blocks::balance::dischargedEnergy(dt, Vs * rho0, mdotOut, hydrogen::hydrogenInternalEnergy(rho0, Ts),
                                                        hydrogen::hydrogenEnthalpy(rho0, Ts), q);
    const double rho1 = blocks::balance::dischargedDensity(Vs * rho0, dt, mdotOut, Vs);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hydrogen::referenceDensity(pNoms));
        benchmark::DoNotOptimize(hydrogen::temperatureFromInternalEnergy(u1, rho1));
    }
}

// Vehicle tank of 120 l at 20 MPa, 300 K, filled at 20 g/s from state A (40 MPa, 233.15 K).
constexpr double TA = 233.15, pA = 40e6, p0 = 20e6, T0 = 300.0, Vt = 0.12, mdotIn = 0.02, pNomt = 70e6;

void BM_Gorvash(benchmark::State& s) {
    runOutputs(s, "Gorvash", {TA, Ts, 35e6, pA, 10.0, 0.0, dt, p0, pNomt, T0, Vt, mdotIn, 100.0});
}
void BM_GorvashSolves(benchmark::State& state) {
    // The inflow enthalpy comes from state A, 40 MPa and 233.15 K, while the tank starts at 20 MPa
    // and 300 K.
    const double hIn = hydrogen::hydrogenEnthalpy(hydrogen::densityFromPressure(pA, TA), TA);
    const double rho0 = hydrogen::densityFromPressure(p0, T0);
    const double m = Vt * rho0;
    const double u1 = blocks::balance::chargedEnergy(dt, m, hIn, hydrogen::hydrogenInternalEnergy(rho0, T0), mdotIn, 100.0);
    // rho1 = (m + 0.1 * 0.02) / 0.12, so the density rises by about 0.0167 kg/m3 over the step.
    const double rho1 = blocks::balance::chargedDensity(m, dt, mdotIn, Vt);
    for (auto _ : state) {
        // The four solves are the state A density, the tank's start density, the reference density
        // at pNomt, and the end temperature.
        benchmark::DoNotOptimize(hydrogen::densityFromPressure(pA, TA));
        benchmark::DoNotOptimize(hydrogen::densityFromPressure(p0, T0));
        benchmark::DoNotOptimize(hydrogen::referenceDensity(pNomt));
        benchmark::DoNotOptimize(hydrogen::temperatureFromInternalEnergy(u1, rho1));
    }
}

// Each block is registered next to its Solves benchmark, so the two results appear side by side.
BENCHMARK(BM_Istrane);
BENCHMARK(BM_IstraneSolves);
BENCHMARK(BM_Kestrin);
BENCHMARK(BM_KestrinSolves);
BENCHMARK(BM_Ombrisk);
BENCHMARK(BM_Rostavi);
BENCHMARK(BM_Fennick);
BENCHMARK(BM_FennickSolves);
BENCHMARK(BM_Halvetro);
BENCHMARK(BM_HalvetroSolves);
BENCHMARK(BM_Gorvash);
BENCHMARK(BM_GorvashSolves);

}  // namespace

BENCHMARK_MAIN();
