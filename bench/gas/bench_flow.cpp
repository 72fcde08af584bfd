// mdlOutputs of the throttle, compressor, pipe and fitting plug-ins at typical
// states of each computing path.
#include <benchmark/benchmark.h>

#include "plugin_outputs.hpp"

namespace {

using gasbench::runOutputs;

// Throttle from a 70 MPa bank to a 35 MPa tank; built-in compressor 5 -> 20 MPa.
void BM_BrunettaThrottle(benchmark::State& s) {
    runOutputs(s, "Brunetta", {0.0, 70e6, 0.0, 288.15, 35e6, 0.02, 10.0, 0.0});
}
void BM_BrunettaCompression(benchmark::State& s) {
    runOutputs(s, "Brunetta", {1.0, 5e6, 0.0, 288.15, 20e6, 0.02, 10.0, 0.0});
}
// Piston compressor 5 -> 20 MPa at 10 1/s, 70 %, aftercooler 25 degC.
void BM_DessaroCompression(benchmark::State& s) {
    runOutputs(s, "Dessaro", {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.02, 1.0, 5e6, 20e6});
}
// 10 m of 10 mm pipe, 20 g/s at 35 MPa (turbulent, Colebrook-White).
void BM_JurmelaTurbulent(benchmark::State& s) {
    runOutputs(s, "Jurmela", {10.0, 0.01, 0.01, 10.0, 288.15, 0.02, 35e6});
}
// Fitting with zeta 2 at 10 m/s and 35 MPa.
void BM_Palvero(benchmark::State& s) { runOutputs(s, "Palvero", {288.15, 10.0, 35e6, 2.0, 10.0}); }

BENCHMARK(BM_BrunettaThrottle);
BENCHMARK(BM_BrunettaCompression);
BENCHMARK(BM_DessaroCompression);
BENCHMARK(BM_JurmelaTurbulent);
BENCHMARK(BM_Palvero);

}  // namespace

BENCHMARK_MAIN();
