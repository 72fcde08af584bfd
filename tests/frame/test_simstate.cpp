// Saving and restoring the simulation state, and refusing saved states of the wrong shape.
#include <bit>
#include <cmath>
#include <optional>

#include "host_fixture.hpp"

using namespace testhost;

namespace {

const char* kFields[] = {"localX", "mdlrefDW", "disallowedStateData", "tNext", "tNextTid", "nonContDerivSigInfoPrevVal"};

TEST(SimState, StatelessBlockSavesOnlyTheNextHit) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  p.simStruct()->tNext = 0.1 + 0.2;
  p.simStruct()->tNextTid = -123456789;
  mxArray* st = p.saveState();
  ASSERT_NE(st, nullptr);
  ASSERT_EQ(mxGetNumberOfFields_800(st), 6);
  for (int f = 0; f < 6; ++f) EXPECT_STREQ(mxGetFieldNameByNumber_800(st, f), kFields[f]);
  for (int f : {0, 1, 2, 5}) EXPECT_EQ(mxGetFieldByNumber_800(st, 0, f), nullptr) << f;
  auto c152 = callsOf(p, HC_SET_SIM_STATE_RESULT);
  ASSERT_EQ(c152.size(), 1u);

  p.simStruct()->tNext = 5.0;
  p.simStruct()->tNextTid = 0;
  p.restoreState(st);
  EXPECT_EQ(std::bit_cast<uint64_t>(p.simStruct()->tNext), std::bit_cast<uint64_t>(0.1 + 0.2));
  EXPECT_EQ(p.simStruct()->tNextTid, -123456789);
  EXPECT_FALSE(p.takeError().has_value());
  mxDestroyArray_800(st);
}

TEST(SimState, TaskIdIsTruncatedTowardZero) {
  Plugin p = Plugin::load("Corvanti3");
  p.start();
  for (auto [saved, restored] : {std::pair{2.9, 2}, std::pair{-2.9, -2}, std::pair{-2147483648.0, INT32_MIN},
                                 std::pair{-2147483648.5, INT32_MIN}, std::pair{2147483647.9, INT32_MAX}}) {
    mxArray* st = p.saveState();
    mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(saved));
    p.restoreState(st);
    EXPECT_EQ(p.simStruct()->tNextTid, restored);
    mxDestroyArray_800(st);
  }
}

TEST(SimState, StatelessRecordIsUntouchedByWhateverTheFieldHolds) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  auto before = recordBytes(p, 0, p.recordSize());
  mxArray* st = p.saveState();
  mxSetFieldByNumber_800(st, 0, 1, mxCreateString_800("anything"));
  p.restoreState(st);
  EXPECT_EQ(recordBytes(p, 0, p.recordSize()), before);
  EXPECT_FALSE(p.takeError().has_value());
  mxDestroyArray_800(st);
}

// A block's signals and states: the part of the record before rtctx, which is
// what a saved state carries.
std::vector<unsigned char> signalsAndStates(const Plugin& p) {
  auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  const auto rtctx = static_cast<size_t>(reinterpret_cast<const unsigned char*>(info) - 8 -
                                         static_cast<const unsigned char*>(p.record()));
  return recordBytes(p, 0, rtctx);
}

struct RoundTrip {
  const char* block;
  std::vector<std::vector<double>> before;  // steps up to the save
  std::vector<double> probe;                // the step right after the save, and again after the restore
  std::vector<std::vector<double>> after;   // steps that move every saved double away
  std::vector<double> probeOutputs;         // the probe's outputs from the saved point
  std::optional<double> presetState;        // written into the first state before the steps
};

// Save, step on until every double of rtb and rtdw differs, restore: the record
// comes back byte for byte, and the next step gives what it gave from the saved point.
TEST(SimState, StatefulRecordRoundTrip) {
  const RoundTrip cases[] = {
      // Unlatched at the save (sum 0, latch 0); latched and summing afterwards.
      {"Wendrel", {{5, 1, 4, 10}}, {5, 1, 4, 10}, {{5, 1, 5, 10}, {5, 1, 4, 10}}, {0, 0}, {}},
      // Running with sum 2 at the save; sum 6 afterwards, which the limit 4 of the probe would stop.
      {"Xantiro", {{2, 1, 1, 10, 1}, {2, 1, 1, 10, 1}}, {0, 1, 1, 4, 1}, {{2, 1, 1, 10, 1}, {2, 1, 1, 10, 1}, {2, 1, 1, 10, 1}}, {1}, {}},
      // Latch stored and held at the save; cleared by the disable afterwards.
      {"Yselmo", {{1, 0, 1}, {0, 1, 1}}, {0, 1, 1}, {{0, 1, 0}, {0, 1, 0}}, {0}, {}},
      // Held output 2.5 at the save; a blocking flag clears it afterwards.
      // Its state leaves 0.0 only from outside the block.
      {"Ulmoris", {}, {0, 0, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 1, 0, 0}}, {0, 2.5}, 2.5},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.block);
    Plugin p = Plugin::load(c.block);
    p.setStepSize(0.2);  // every step a hit of the 0.2 s rate
    p.start();
    if (c.presetState)
      *static_cast<double*>(static_cast<const msp::DataMapInfo*>(p.dataMapInfo())->dataAddress[0]) = *c.presetState;
    for (const auto& in : c.before) p.step(in);
    const auto saved = signalsAndStates(p);
    mxArray* st = p.saveState();
    EXPECT_EQ(p.step(c.probe), c.probeOutputs);
    for (const auto& in : c.after) p.step(in);
    const auto moved = signalsAndStates(p);
    ASSERT_EQ(moved.size(), saved.size());
    for (size_t d = 0; d < saved.size(); d += 8)
      ASSERT_NE(std::vector<unsigned char>(moved.begin() + d, moved.begin() + d + 8),
                std::vector<unsigned char>(saved.begin() + d, saved.begin() + d + 8))
          << "double " << d / 8 << " did not move";
    p.restoreState(st);
    EXPECT_FALSE(p.takeError().has_value());
    EXPECT_EQ(signalsAndStates(p), saved);
    EXPECT_EQ(p.step(c.probe), c.probeOutputs);
    mxDestroyArray_800(st);
  }
}

struct SavedShape {
  const char* block;
  const char* rtbName;
  size_t rtbBytes;
  std::vector<std::string> fields;
};

TEST(SimState, SavedRecordShapes) {
  const SavedShape shapes[] = {
      {"Ulmoris", "NULL->rtb", 0, {"mdlrefDW->rtdw.heldOutput"}},
      {"Wendrel", "rtb", 16, {"mdlrefDW->rtdw.timerSum", "mdlrefDW->rtdw.latchState"}},
      {"Xantiro", "rtb", 8, {"mdlrefDW->rtdw.timerSum"}},
      {"Yselmo", "rtb", 16, {"mdlrefDW->rtdw.triggerLatch"}},
  };
  for (const SavedShape& s : shapes) {
    Plugin p = Plugin::load(s.block);
    p.start();
    mxArray* st = p.saveState();
    const mxArray* dw = mxGetFieldByNumber_800(st, 0, 1);
    ASSERT_NE(dw, nullptr);
    ASSERT_EQ(mxGetNumberOfFields_800(dw), 3);
    EXPECT_STREQ(mxGetFieldNameByNumber_800(dw, 0), s.rtbName);
    EXPECT_STREQ(mxGetFieldNameByNumber_800(dw, 1), "rtdw");
    EXPECT_STREQ(mxGetFieldNameByNumber_800(dw, 2), "NULL->rtzce");
    EXPECT_EQ(mxGetFieldByNumber_800(dw, 0, 2), nullptr);
    const mxArray* rtb = mxGetFieldByNumber_800(dw, 0, 0);
    if (s.rtbBytes == 0) {
      EXPECT_EQ(rtb, nullptr);
    } else {
      ASSERT_NE(rtb, nullptr);
      EXPECT_EQ(mxGetClassID_800(rtb), mxUINT8_CLASS);
      EXPECT_EQ(mxGetM_800(rtb), 1u);
      EXPECT_EQ(mxGetN_800(rtb), s.rtbBytes);
    }
    const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
    ASSERT_EQ(mxGetNumberOfFields_800(rtdw), static_cast<int>(s.fields.size()));
    for (size_t k = 0; k < s.fields.size(); ++k) {
      EXPECT_EQ(mxGetFieldNameByNumber_800(rtdw, static_cast<int>(k)), s.fields[k]);
      EXPECT_EQ(mxGetN_800(mxGetFieldByNumber_800(rtdw, 0, static_cast<int>(k))), 8u);
    }
    mxDestroyArray_800(st);
  }
}

// Every malformed saved state is refused whole: the record and the next hit stay as they were.
TEST(SimState, MalformedStatesAreRefused) {
  Plugin p = Plugin::load("Wendrel");
  p.start();
  p.step({1.0, 1.0, 2.0, 5.0});
  p.simStruct()->tNext = 1.5;
  p.simStruct()->tNextTid = 3;
  using Mutate = void (*)(mxArray*);
  const std::pair<const char*, Mutate> cases[] = {
      {"no mdlrefDW", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 1, nullptr); }},
      {"mdlrefDW a number", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 1, mxCreateDoubleScalar_800(1)); }},
      {"short rtb",
       [](mxArray* st) {
         mxSetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 0,
                                mxCreateUninitNumericMatrix_800(1, 15, mxUINT8_CLASS, mxREAL));
       }},
      {"rtb of doubles",
       [](mxArray* st) {
         mxSetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 0, mxCreateDoubleMatrix_800(1, 16, mxREAL));
       }},
      {"rtdw missing",
       [](mxArray* st) { mxSetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 1, nullptr); }},
      {"one state short",
       [](mxArray* st) {
         mxArray* rtdw = mxGetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 1);
         mxSetFieldByNumber_800(rtdw, 0, 1, mxCreateUninitNumericMatrix_800(1, 7, mxUINT8_CLASS, mxREAL));
       }},
      {"fewer state fields",
       [](mxArray* st) {
         const char* one[] = {"x"};
         mxArray* rtdw = mxCreateStructMatrix_800(1, 1, 1, one);
         mxSetFieldByNumber_800(rtdw, 0, 0, mxCreateUninitNumericMatrix_800(1, 8, mxUINT8_CLASS, mxREAL));
         mxSetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 1, rtdw);
       }},
      {"tNext missing", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 3, nullptr); }},
      {"tNextTid NaN", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(NAN)); }},
      {"tNextTid huge", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(3e9)); }},
      {"tNextTid 2^31", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(2147483648.0)); }},
      {"tNextTid below int32", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(-3e9)); }},
      {"tNextTid -2^31 - 1", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(-2147483649.0)); }},
      {"tNext complex", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 3, mxCreateDoubleMatrix_800(1, 1, mxCOMPLEX)); }},
      {"tNextTid a row", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleMatrix_800(1, 2, mxREAL)); }},
      {"tNext a string", [](mxArray* st) { mxSetFieldByNumber_800(st, 0, 3, mxCreateString_800("1")); }},
  };
  for (const auto& [what, mutate] : cases) {
    mxArray* st = p.saveState();
    // Make the saved values differ from the live ones, so that a partial restore would show.
    mxArray* rtdw = mxGetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 1);
    static_cast<double*>(mxGetData_800(mxGetFieldByNumber_800(rtdw, 0, 0)))[0] = 99.0;
    mxSetFieldByNumber_800(st, 0, 3, mxCreateDoubleScalar_800(7.0));
    mutate(st);
    auto before = recordBytes(p, 0, p.recordSize());
    p.restoreState(st);
    EXPECT_EQ(recordBytes(p, 0, p.recordSize()), before) << what;
    EXPECT_EQ(p.simStruct()->tNext, 1.5) << what;
    EXPECT_EQ(p.simStruct()->tNextTid, 3) << what;
    auto e = p.takeError();
    ASSERT_TRUE(e.has_value()) << what;
    EXPECT_EQ(e->id, "Simulink:SFunctions:SimStructInvalidSimState");
    mxDestroyArray_800(st);
  }
  p.restoreState(nullptr);
  EXPECT_TRUE(p.takeError().has_value());
  mxArray* notStruct = mxCreateDoubleScalar_800(0.0);
  p.restoreState(notStruct);
  EXPECT_TRUE(p.takeError().has_value());
  mxDestroyArray_800(notStruct);
}

TEST(SimState, LongerArraysRestoreTheirLeadingBytes) {
  Plugin p = Plugin::load("Xantiro");
  p.start();
  mxArray* st = p.saveState();
  mxArray* rtdw = mxGetFieldByNumber_800(mxGetFieldByNumber_800(st, 0, 1), 0, 1);
  mxArray* longer = mxCreateUninitNumericMatrix_800(1, 24, mxUINT8_CLASS, mxREAL);
  static_cast<double*>(mxGetData_800(longer))[0] = 2.0;
  mxSetFieldByNumber_800(rtdw, 0, 0, longer);
  p.restoreState(st);
  EXPECT_FALSE(p.takeError().has_value());
  // The restored sum 2.0 plus the increment reaches the limit 3.0: output 0.
  EXPECT_EQ(p.step({0.0, 1.0, 5.0, 3.0, 1.0})[0], 0.0);
  mxDestroyArray_800(st);
}

}  // namespace
