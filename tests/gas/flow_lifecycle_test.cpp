// Throttle, compressor, pipe and fitting plug-ins through a whole host session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine.hpp"
#include "tests/common/plugin_checks.hpp"

namespace {

using msp::host::Plugin;

// One row per flow plug-in: the port counts and periodic-update flag the host should read right
// after loading, and an input vector that drives a whole session.
struct Session {
    const char* block;
    int inputs, outputs;
    bool periodicUpdate;        // continuous port sample times
    std::vector<double> state;  // inputs on the computing path
};

TEST(FlowBlockSession, LoadStepSaveRestoreTerminate) {
    const Session sessions[] = {
        {"Brunetta", 8, 6, false, {1.0, 5e6, 0.0, 288.15, 2e7, 0.01, 10.0, 0.0}},
        {"Dessaro", 11, 6, true, {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.5, 1.0, 5e6, 2e7}},
        {"Jurmela", 7, 2, false, {10.0, 0.01, 0.01, 10.0, 300.0, 0.01, 5e6}},
        {"Palvero", 5, 2, false, {300.0, 10.0, 5e6, 2.0, 10.0}},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.block);
        Plugin p = Plugin::load(s.block);
        EXPECT_EQ(p.inputCount(), s.inputs);
        EXPECT_EQ(p.outputCount(), s.outputs);
        // Only the Dessaro row expects true here; the other three expect false.
        EXPECT_EQ(p.hasPeriodicOutputUpdate(), s.periodicUpdate);
        // The fresh plug-in above is never started, so its counts and flag are read straight after
        // load. The session itself runs on the row's state inputs.
        testcommon::expectStatelessSession(s.block, s.state);
    }
}

}  // namespace
