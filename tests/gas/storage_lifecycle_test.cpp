// Storage, tank and inlet plug-ins through a whole host session: their frame
// rows as the host sees them, save and restore, and calls that compute nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/engine.hpp"
#include "tests/common/plugin_checks.hpp"

namespace {

using msp::host::Plugin;

// What the host should see for one storage, tank or inlet block, from loading through start.
struct Row {
    const char* block;
    int inputs, outputs;
    bool familyPC;
    size_t recordSize;          // runtime record for the block's context systems
    int exceptionOutput;        // output whose attribute bits 8-9 are 2, or -1
    std::vector<double> state;  // inputs on the computing path
};

const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {"Istrane", 4, 4, true, 168, -1, {288.15, 45e6, 1.0, 70e6}},
        {"Kestrin", 3, 3, true, 168, -1, {288.15, 45e6, 1.0}},
        {"Ombrisk", 3, 1, true, 168, -1, {288.15, 45e6, 1.0}},
        {"Rostavi", 3, 1, true, 168, -1, {288.15, 45e6, 1.0}},
        {"Fennick", 12, 5, true, 176, 4, {0.02, 1.0, 288.15, 45e6, 0.1, 50.0, 4e6, 0.0, 1.0, 2.0, 50e6, 1.0}},
        {"Gorvash", 13, 4, false, 192, -1,
         {233.15, 288.15, 35e6, 40e6, 10.0, 0.0, 0.1, 20e6, 70e6, 300.0, 0.12, 0.02, 100.0}},
        {"Halvetro", 8, 4, true, 168, -1, {0.02, 3.98e6, 2.52e6, 24.0, 0.1, 1.0, 50.0, 50e6}},
    };
    return r;
}

// Lets gtest print a Row parameter as its block name in failure messages instead of raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.block; }

class StorageDeliverable : public testing::TestWithParam<Row> {};

TEST_P(StorageDeliverable, PresentsItsRowToTheHost) {
    const Row& row = GetParam();
    Plugin p = Plugin::load(row.block);
    EXPECT_EQ(p.inputCount(), row.inputs);
    EXPECT_EQ(p.outputCount(), row.outputs);
    EXPECT_EQ(p.hasPeriodicOutputUpdate(), row.familyPC);
    EXPECT_FALSE(p.hasUpdate());
    for (int j = 0; j < row.outputs; ++j)
        EXPECT_EQ((p.simStruct()->outputs[j].attributes >> 8) & 3u, j == row.exceptionOutput ? 2u : 1u) << j;
    // Periodic-update blocks expect sample time 0 on every input port. Gorvash, the only row
    // without periodic update, expects -1.
    const double portSampleTime = row.familyPC ? 0.0 : -1.0;
    for (int i = 0; i < row.inputs; ++i) EXPECT_EQ(p.simStruct()->inputs[i].sampleTime, portSampleTime) << i;
    p.start();
    // The record size is only checked after start, between start and terminate.
    EXPECT_EQ(p.recordSize(), row.recordSize);
    p.terminate();

    testcommon::expectStatelessSizingWords(row.block, row.inputs, row.outputs, row.familyPC);
}

TEST_P(StorageDeliverable, SessionWithSaveAndRestore) {
    const Row& row = GetParam();
    testcommon::expectStatelessSession(row.block, row.state);
}

TEST_P(StorageDeliverable, KeepsOutputsOnCallsWithoutStep) {
    const Row& row = GetParam();
    Plugin p = Plugin::load(row.block);
    p.start();
    const std::vector<double> computed = p.step(row.state);
    // -777 is written straight into each output signal, so any call that writes its outputs shows
    // up as a change from these marks.
    const std::vector<double> marks(static_cast<size_t>(row.outputs), -777.0);
    auto mark = [&] {
        for (int j = 0; j < row.outputs; ++j) *static_cast<double*>(p.simStruct()->outputs[j].signal) = -777.0;
    };
    mark();
    p.outputs(TID_NONE);
    EXPECT_EQ(p.outputValues(), marks) << "task id -2";
    p.constantPass();
    EXPECT_EQ(p.outputValues(), marks) << "task id -5";
    if (row.familyPC) {
        // A periodic update with a task id other than 0 must leave the marks. With 0 it writes the
        // outputs computed by the step, so the marks are reset afterwards.
        for (int tid : {1, TID_NONE, TID_CONSTANT_PASS}) {
            p.periodicOutputUpdate(tid);
            EXPECT_EQ(p.outputValues(), marks) << "periodic update, task id " << tid;
        }
        p.periodicOutputUpdate(0);
        EXPECT_EQ(p.outputValues(), computed) << "periodic update, task id 0";
        mark();
    }
    // With the step's inputs still in place, outputs(0) writes the same values again over the
    // marks.
    p.outputs(0);
    EXPECT_EQ(p.outputValues(), computed);
    p.terminate();
}

// Names each instantiation after its block rather than an index.
INSTANTIATE_TEST_SUITE_P(Blocks, StorageDeliverable, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.block); });

}  // namespace
