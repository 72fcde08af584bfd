#pragma once
// Drives one of the throttle, compressor, pipe and fitting plug-ins through the
// stand-in host: each call is one major step on the given inputs.
#include <string>
#include <vector>

#include "host/engine.hpp"

namespace gastest {

class FlowBlock {
public:
    explicit FlowBlock(const std::string& name) : plugin_(msp::host::Plugin::load(name)) {
        plugin_.start();
    }
    ~FlowBlock() { plugin_.terminate(); }
    FlowBlock(const FlowBlock&) = delete;
    FlowBlock& operator=(const FlowBlock&) = delete;

    std::vector<double> operator()(const std::vector<double>& inputs) {
        return plugin_.step(inputs);
    }
    msp::host::Plugin& plugin() { return plugin_; }

private:
    msp::host::Plugin plugin_;
};

}  // namespace gastest
