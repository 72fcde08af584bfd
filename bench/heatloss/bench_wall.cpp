// The wall advance alone, and each heat-loss step called directly on its records.
#include <benchmark/benchmark.h>

#include <vector>

#include "blocks/heatloss/convection.hpp"
#include "blocks/heatloss/heatloss_blocks.hpp"

namespace {

using namespace blocks;

void BM_AdvanceWallTemperatures(benchmark::State& state) {
    const WallLayerData layers = builtInWallLayers();
    WallState wall;
    buildWallGrid(wall, layers, 288.15);
    for (auto _ : state) {
        advanceWallTemperatures(wall, layers, 40.0, 313.15, 288.15, 0.05);
        benchmark::DoNotOptimize(wall.wallProfile[0]);
    }
}
BENCHMARK(BM_AdvanceWallTemperatures);

void BM_CapsuleRadius(benchmark::State& state) {
    double V = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(capsuleRadius(V));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CapsuleRadius);

// Step plus store, from a running wall: the work of one major step without the frame.
void BM_OrvelaStep(benchmark::State& state) {
    std::vector<double> rtb(orvelaRtbLength, 0.0), rtdw(orvelaRtdwLength, 0.0);
    OrvelaTID2(rtb.data());
    double V = 1.0, a = 0.0, b = 0.0, m = 0.0, mdot = 0.0, T = 293.15, rho = 20.0, run = 0.0,
           Tamb = 288.15, dt = 0.05, q = 0.0;
    Orvela(true, &V, &a, &b, &m, &mdot, &T, &rho, &run, &Tamb, &dt, &q, rtb.data(), rtdw.data());
    orvelaStoreStates(rtb.data(), rtdw.data());
    run = 1.0;
    for (auto _ : state) {
        Orvela(true, &V, &a, &b, &m, &mdot, &T, &rho, &run, &Tamb, &dt, &q, rtb.data(), rtdw.data());
        orvelaStoreStates(rtb.data(), rtdw.data());
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_OrvelaStep);

void BM_CalvoriStep(benchmark::State& state) {
    std::vector<double> rtb(calvoriRtbLength, 0.0), rtdw(calvoriRtdwLength, 0.0);
    CalvoriTID1(rtb.data());
    double V = 1.0, m = 0.0, T = 293.15, rho = 20.0, dt = 0.05, Tamb = 288.15, q = 0.0;
    for (auto _ : state) {
        Calvori(&V, &m, &T, &rho, &dt, &Tamb, &q, rtb.data(), rtdw.data());
        calvoriStoreStates(rtb.data(), rtdw.data());
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_CalvoriStep);

}  // namespace

BENCHMARK_MAIN();
