// One major step (outputs, periodic output update where registered, update) of each
// heat-loss plug-in through the stand-in host, from a running wall.
#include <benchmark/benchmark.h>

#include <vector>

#include "blocks/heatloss/wall.hpp"
#include "host/engine.hpp"

namespace {

using msp::host::Plugin;

void runSteps(benchmark::State& state, const char* block, std::vector<double> first, const std::vector<double>& running) {
    Plugin p = Plugin::load(block);
    p.start();
    p.constantPass();
    p.step(first);
    for (auto _ : state) benchmark::DoNotOptimize(p.step(running));
    p.terminate();
}

// V, a, b, m, mdot, T, rho, run, T_amb, dt: inflow, every step a hit of the 0.2 s rate.
void BM_OrvelaMajorStep(benchmark::State& state) {
    runSteps(state, "Orvela", {1, 0, 0, 0, 0.02, 293.15, 20, 0, 288.15, 0.05},
             {1, 0, 0, 0, 0.02, 303.15, 20, 1, 288.15, 0.05});
}
BENCHMARK(BM_OrvelaMajorStep);

void BM_TamsikoMajorStep(benchmark::State& state) {
    const blocks::WallLayerData w = blocks::builtInWallLayers();
    std::vector<double> in = {0.02, 303.15, 20, 1, w.innerThickness, w.innerDensity, w.innerConductivity,
                              w.innerHeatCapacity, w.outerDensity, w.outerConductivity, w.outerHeatCapacity,
                              w.outerThickness, 0.05, 288.15};
    runSteps(state, "Tamsiko", in, in);
}
BENCHMARK(BM_TamsikoMajorStep);

// V, m, T, rho, dt, T_amb
void BM_CalvoriMajorStep(benchmark::State& state) {
    runSteps(state, "Calvori", {1, 1, 303.15, 20, 0.05, 288.15}, {1, 1, 303.15, 20, 0.05, 288.15});
}
BENCHMARK(BM_CalvoriMajorStep);

}  // namespace

BENCHMARK_MAIN();
