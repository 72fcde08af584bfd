// The control-logic deliverables driven through the stand-in host: their frame rows,
// the case tables and fed-back runs, and the task-id and port rules; the blocks with
// states of their own on their case tables, runs and initial states.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/record.hpp"
#include "host/engine.hpp"
#include "tests/common/frame_rows.hpp"
#include "tests/common/plugin_checks.hpp"
#include "logic_cases.hpp"

namespace {

using namespace logic_cases;
using msp::host::HostScript;
using msp::host::MexError;
using msp::host::Plugin;

// A block's case table and fed-back runs; its frame row is the one every deliverable has.
struct Row {
    // Name used both to load the plug-in and to look up its frame row, so it must match the frame
    // table exactly.
    const char* block;
    // Called afresh in each test that needs the table, so no test sees another's copy.
    std::vector<Case> (*cases)();
    // A row whose function returns an empty list, as noRuns does, is left out of the fed-back
    // suite by fedBackRows.
    std::vector<Run> (*runs)();

    // Looked up on each call rather than stored, so a row stays a plain aggregate.
    const testcommon::FrameRow& frame() const { return testcommon::frameRowOf(block); }
};

// GoogleTest calls this to print a parameter in failure messages, so a failing case shows the
// block name instead of raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.block; }

// Returns an empty list, which is what marks a block as having no fed-back runs.
std::vector<Run> noRuns() { return {}; }

const std::vector<Row>& rows() {
    // Built once on first use and kept for the whole run. Rows may share a case table, as Lovanth
    // and Morvane do, so differently named blocks are held to the same expected values.
    static const std::vector<Row> r{
        {"Lovanth", phaseCases, phaseRuns},
        {"Morvane", phaseCases, phaseRuns},
        {"Selmarn", rampCases, rampRuns},
        {"Quenmar", switchOverGateCases, noRuns},
        {"Tirvallo1", switchOverStage1Cases, noRuns},
        {"Tirvallo2", switchOverStage2Cases, switchOverStage2Runs},
        {"Tirvallo3", switchOverStage3Cases, switchOverStage3Runs},
        {"Nexilo", deadTimeCases, deadTimeRuns},
        {"Varnesk", resetTriggerCases, resetTriggerRuns},
        {"Fulmira", tankResetOverrideCases, noRuns},
        {"Zarvith", selectionStageCases, noRuns},
        {"Abrenth", selectionStageCases, noRuns},
        {"Gastrevo", outputStorageCases, noRuns},
        {"Belquan", tankOutletGateCases, noRuns},
        {"Hiloran", outletGateCases, noRuns},
        {"Ivrenko", checkGateCases, noRuns},
        {"Corvanti2", inequalityFlagCases, inequalityFlagRuns},
        {"Dulmesk", inequalityFlagCases, inequalityFlagRuns},
        {"Ervanto", inequalityFlagCases, inequalityFlagRuns},
        {"Corvanti3", lockCases, noRuns},
        {"Corvanti1", lockCases, noRuns},
    };
    return r;
}

Stepper through(Plugin& p) {
    // Captures the plug-in by reference, so the Stepper must not outlive it. Each call is one host
    // step on the given inputs.
    return [&p](const Values& in) { return p.step(in); };
}

const msp::StaticMap* staticMapOf(const Plugin& p) {
    const auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
    // Yields null when the plug-in has no data map info, which callers turn into an ASSERT failure
    // before any dereference.
    return info ? static_cast<const msp::StaticMap*>(info->staticMap) : nullptr;
}

class LogicDeliverable : public ::testing::TestWithParam<Row> {};

TEST_P(LogicDeliverable, RegistersItsFrameRow) {
    const testcommon::FrameRow& row = GetParam().frame();
    const bool familyPC = row.familyPC();
    HostScript script;
    // Distinct context and top task ids (4 and 7) let the later checks tell which one each context
    // entry was given.
    script.contextTid = 4;
    script.topTids[0] = 7;
    Plugin p = Plugin::load(row.name, script);
    SimStruct* S = p.simStruct();

    EXPECT_EQ(p.inputCount(), row.inputs);
    EXPECT_EQ(p.outputCount(), row.outputs);
    // The binding call is the command-line sizing path, which adds 0x2000.
    EXPECT_EQ(static_cast<uint32_t>(S->sizes[SIZES_OPTIONS]), (familyPC ? 0x60000022u : 0x64000022u) | 0x2000u);
    // Only the family flagged by familyPC registers a periodic output update.
    EXPECT_EQ(p.hasPeriodicOutputUpdate(), familyPC);
    EXPECT_EQ(p.modelInfoCount(), row.modelInfoEntries);
    // Ports carry 0.0 in that family and -1.0 otherwise, where -1.0 is the inherited sample time
    // in Simulink's convention.
    for (int i = 0; i < row.inputs; ++i)
        EXPECT_EQ(S->inputs[i].sampleTime, familyPC ? 0.0 : -1.0) << "input " << i;
    for (int j = 0; j < row.outputs; ++j) {
        EXPECT_EQ(S->outputs[j].sampleTime, familyPC ? 0.0 : -1.0) << "output " << j;
        // Bits 8 and 9 of each output's attributes must equal the first value of the frame row's
        // outputBits for that port.
        EXPECT_EQ((S->outputs[j].attributes >> 8) & 3u, row.outputBits(j).first) << "output " << j;
    }

    // The data map is read only after start, so the checks below come after it.
    p.start();
    const msp::StaticMap* map = staticMapOf(p);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->loggingInfo, nullptr);
    EXPECT_EQ(map->loggingInfo->contextSystemCount, row.contextSystems);
    // Zero states marks these blocks as stateless; the blocks with states are tested further down.
    EXPECT_EQ(map->numStates, 0u);
    // Context task ids: the host's for entry 0; the rest from the family.
    const auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
    const auto* ran = static_cast<const msp::SystemRanMap*>(info->systemRanMap);
    EXPECT_EQ(ran->contextTids[0], 4);
    // Entries from 1 up take the top task id 7 in the familyPC family and the context id 4
    // otherwise. The loop runs only when the block has more than one context system.
    for (int k = 1; k < row.contextSystems; ++k) EXPECT_EQ(ran->contextTids[k], familyPC ? 7 : 4) << k;

    // A step on all-zero inputs must return exactly one value per output and leave no pending
    // error.
    EXPECT_EQ(p.step(Values(static_cast<size_t>(row.inputs), 0.0)).size(), static_cast<size_t>(row.outputs));
    EXPECT_FALSE(p.takeError().has_value());
    p.terminate();

    // Checks the sizing words again through the shared helper, this time as a stateless block.
    testcommon::expectStatelessSizingWords(row.name, row.inputs, row.outputs, familyPC);
}

TEST_P(LogicDeliverable, FollowsItsCaseTable) {
    const Row& row = GetParam();
    // Loaded without a script, unlike the registration test, since only the outputs matter here.
    Plugin p = Plugin::load(row.block);
    p.start();
    checkCases(through(p), row.cases());
    p.terminate();
}

// Ports outside the step's inputs are never fetched: a null signal there is fine,
// while a null signal on a fetched port is reported even when nothing is computed.
TEST_P(LogicDeliverable, FetchesExactlyItsStepInputs) {
    const Row& row = GetParam();
    Plugin p = Plugin::load(row.block);
    p.start();
    const testcommon::FrameRow& frame = row.frame();
    for (int i = 0; i < frame.inputs; ++i)
        if (!frame.readsInput(i)) p.simStruct()->inputs[i].signal = nullptr;
    EXPECT_NO_THROW(p.outputs(0));
    EXPECT_FALSE(p.takeError().has_value());

    // Each read port gets its own fresh plug-in, so one null port cannot hide the report for
    // another.
    for (int i : frame.readInputs()) {
        Plugin q = Plugin::load(row.block);
        q.start();
        q.simStruct()->inputs[i].signal = nullptr;
        try {
            // TID_NONE computes nothing, so any error can only come from fetching the input.
            q.outputs(TID_NONE);
            ADD_FAILURE() << "null input " << i << " went unreported";
        } catch (const MexError& e) {
            // The exact MexError id is required, not just any error.
            EXPECT_EQ(e.id(), "Simulink:SFunctions:SimStructLevel2InvalidAccessToNonDirectFeedthroughInputSignal");
        }
    }
}

// Calls that compute nothing leave every output as it was.
TEST_P(LogicDeliverable, KeepsOutputsOnCallsWithoutStep) {
    const Row& row = GetParam();
    const int outputs = row.frame().outputs;
    Plugin p = Plugin::load(row.block);
    p.start();
    const std::vector<Case> cases = row.cases();
    // The first case supplies both the inputs and the expected outputs; the table must not be
    // empty.
    const Case& c = cases.front();
    p.setInputs(c.in);
    auto mark = [&] {
        // -777.0 is written straight into every output buffer, so any write by the block shows up
        // as a change.
        for (int j = 0; j < outputs; ++j) *static_cast<double*>(p.simStruct()->outputs[j].signal) = -777.0;
    };
    auto marked = [&] { return p.outputValues() == Values(static_cast<size_t>(outputs), -777.0); };

    mark();
    p.outputs(TID_NONE);
    EXPECT_TRUE(marked()) << "task id -2";
    p.constantPass();
    EXPECT_TRUE(marked()) << "task id -5";
    // None of these task ids may compute on a periodic update.
    for (int tid : {1, TID_NONE, TID_CONSTANT_PASS}) {
        p.periodicOutputUpdate(tid);
        EXPECT_TRUE(marked()) << "periodic update, task id " << tid;
    }
    // In the familyPC family a periodic update at task id 0 does compute. The outputs are marked
    // again afterwards so that the outputs(0) check below proves outputs itself wrote them.
    if (row.frame().familyPC()) {
        p.periodicOutputUpdate(0);
        EXPECT_TRUE(sameValues(p.outputValues(), c.out)) << "periodic update, task id 0";
        mark();
    }
    p.outputs(0);
    EXPECT_TRUE(sameValues(p.outputValues(), c.out)) << "task id 0";
    p.terminate();
}

// Tests are named after the block, for example
// Blocks/LogicDeliverable.FollowsItsCaseTable/Lovanth.
INSTANTIATE_TEST_SUITE_P(Blocks, LogicDeliverable, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.block); });

// The blocks whose outputs the model feeds back, wired as the model does.
std::vector<Row> fedBackRows() {
    std::vector<Row> r;
    // Calls every row's runs function just to test it for emptiness.
    for (const Row& row : rows())
        if (!row.runs().empty()) r.push_back(row);
    return r;
}

class FedBackDeliverable : public ::testing::TestWithParam<Row> {};

TEST_P(FedBackDeliverable, RunsWithOutputsFedBack) {
    const Row& row = GetParam();
    Plugin p = Plugin::load(row.block);
    p.start();
    // Each run passes a sequence of steps through the same plug-in, so any state kept inside the
    // block carries from one step to the next.
    checkRuns(through(p), row.runs());
    p.terminate();
}

INSTANTIATE_TEST_SUITE_P(Blocks, FedBackDeliverable, ::testing::ValuesIn(fedBackRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.block); });

// The blocks with states of their own. Case rows carry the stored states after the
// inputs (Yselmo: the time of a 0.2 s hit first) and expect them, as the update
// leaves them, after the outputs.
struct StatefulRow {
    const char* block;
    // True only when a case row carries a time value between the inputs and the states.
    bool timed;
    // Expected states after start and after reset; its size is also the state count that
    // withStates and states use.
    Values initial;
    std::vector<Case> (*cases)();
    std::vector<Run> (*runs)();
};

void PrintTo(const StatefulRow& row, std::ostream* os) { *os << row.block; }

const std::vector<StatefulRow>& statefulRows() {
    static const std::vector<StatefulRow> r{
        {"Ulmoris", false, {0.0}, compressorGateCases, compressorGateRuns},
        {"Wendrel", false, {1.0, 0.0}, resetLatchTimerCases, resetLatchTimerRuns},
        {"Xantiro", false, {0.0}, tankResetTimerCases, tankResetTimerRuns},
        {"Yselmo", true, {0.0}, fuellingTriggerCases, noRuns},
    };
    return r;
}

double* stateAt(const Plugin& p, std::size_t k) {
    const auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
    // The first entries of the data map are taken as the block's states, each read as one double.
    return static_cast<double*>(info->dataAddress[k]);
}

Values states(const Plugin& p, std::size_t count) {
    Values v;
    // Copies the values rather than keeping pointers, so later writes to the states do not change
    // the result.
    for (std::size_t k = 0; k < count; ++k) v.push_back(*stateAt(p, k));
    return v;
}

// One major step at the row's time: the stored states are put in, then outputs and update.
Stepper withStates(Plugin& p, const StatefulRow& row) {
    // Captures the row by reference; it comes from GetParam and outlives the test body.
    return [&p, &row](const Values& in) {
        const auto n = static_cast<std::size_t>(testcommon::frameRowOf(row.block).inputs);
        const std::size_t first = n + (row.timed ? 1 : 0);
        // A row is laid out as inputs, then time if timed, then states. With four inputs and two
        // states, in[4] and in[5] go into states 0 and 1. For Yselmo, with three inputs, in[3] is
        // the time and in[4] is the state.
        for (std::size_t k = 0; k < row.initial.size(); ++k) *stateAt(p, k) = in[first + k];
        p.setInputs(Values(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n)));
        p.setTime(row.timed ? in[n] : 0.0);
        // Both outputs and update run as a major step at task id 0, so the update commits the new
        // states.
        p.setMajorStep(true);
        p.outputs(0);
        p.update();
        Values out = p.outputValues();
        // The states left by the update are appended after the outputs, matching the layout of the
        // expected rows.
        for (double s : states(p, row.initial.size())) out.push_back(s);
        return out;
    };
}

class StatefulLogicDeliverable : public ::testing::TestWithParam<StatefulRow> {};

TEST_P(StatefulLogicDeliverable, FollowsItsCaseTableAndRuns) {
    const StatefulRow& row = GetParam();
    Plugin p = Plugin::load(row.block);
    p.start();
    // The stored states are overwritten from each row before it runs, so the states a run carries
    // come from its rows.
    checkCases(withStates(p, row), row.cases());
    checkRuns(withStates(p, row), row.runs());
    EXPECT_FALSE(p.takeError().has_value());
    p.terminate();
}

TEST_P(StatefulLogicDeliverable, StartsAndResetsToItsInitialStates) {
    const StatefulRow& row = GetParam();
    Plugin p = Plugin::load(row.block);
    p.start();
    EXPECT_TRUE(sameValues(states(p, row.initial.size()), row.initial)) << "after start";
    // 7.0 is in none of the initial vectors, so reset must rewrite every state.
    for (std::size_t k = 0; k < row.initial.size(); ++k) *stateAt(p, k) = 7.0;
    p.reset();
    EXPECT_TRUE(sameValues(states(p, row.initial.size()), row.initial)) << "after reset";
    p.terminate();
}

INSTANTIATE_TEST_SUITE_P(Blocks, StatefulLogicDeliverable, ::testing::ValuesIn(statefulRows()),
                         [](const ::testing::TestParamInfo<StatefulRow>& info) {
                             return std::string(info.param.block);
                         });

TEST(LogicDeliverables, ChecksumsDifferBetweenBlocks) {
    // Sets are used because insert reports false on a duplicate, which flags two blocks sharing a
    // checksum.
    std::set<std::vector<uint32_t>> simState;
    std::set<std::vector<uint32_t>> capi;
    for (const Row& row : rows()) {
        Plugin p = Plugin::load(row.block);
        p.start();
        const std::vector<uint32_t> s = p.simStateChecksum();
        // The SimState checksum must be exactly four words before it is compared.
        ASSERT_EQ(s.size(), 4u) << row.block;
        EXPECT_TRUE(simState.insert(s).second) << row.block;
        const msp::StaticMap* map = staticMapOf(p);
        ASSERT_NE(map, nullptr);
        // The C API checksum is taken as the four words starting at map->checksum.
        EXPECT_TRUE(capi.insert({map->checksum, map->checksum + 4}).second) << row.block;
        p.terminate();
    }
}

}  // namespace
