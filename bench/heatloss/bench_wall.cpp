// The wall advance and the capsule radius alone (the blocks' major steps: bench_plugins).
#include <benchmark/benchmark.h>

#include "blocks/heatloss/convection.hpp"
#include "blocks/heatloss/wall.hpp"

namespace {

using namespace blocks;

// The grid is built once at 288.15 K and never reset. Each iteration therefore starts from the
// wall state the previous advance left.
void BM_AdvanceWallTemperatures(benchmark::State& state) {
    const WallLayerData layers = builtInWallLayers();
    WallState wall;
    buildWallGrid(wall, layers, 288.15);
    for (auto _ : state) {
        advanceWallTemperatures(wall, layers, 40.0, 313.15, 288.15, 0.05);
        // Reading the first profile value after each advance keeps the computed wall update in
        // use.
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

}  // namespace

BENCHMARK_MAIN();
