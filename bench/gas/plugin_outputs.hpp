#pragma once
// Times mdlOutputs (task id 0) of a loaded and started plug-in at fixed inputs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/engine.hpp"

namespace gasbench {

inline void runOutputs(benchmark::State& state, const std::string& block, const std::vector<double>& inputs) {
    msp::host::Plugin p = msp::host::Plugin::load(block);
    p.start();
    p.setInputs(inputs);
    for (auto _ : state) {
        p.outputs(0);
        benchmark::ClobberMemory();
    }
    p.terminate();
}

}  // namespace gasbench
