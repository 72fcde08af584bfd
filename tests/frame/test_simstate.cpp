// Saving and restoring the simulation state, and refusing saved states of the wrong shape.
#include <bit>
#include <cmath>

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
  for (auto [saved, restored] : {std::pair{2.9, 2}, std::pair{-2.9, -2}}) {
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

// Restoring gives back the record byte for byte, so the block continues as it would have.
TEST(SimState, StatefulRecordRoundTrip) {
  for (const char* block : {"Wendrel", "Xantiro", "Yselmo", "Ulmoris"}) {
    Plugin p = Plugin::load(block);
    p.setStepSize(0.1);
    p.start();
    const std::vector<double> in(static_cast<size_t>(p.inputCount()), 1.0);
    p.step(in);
    p.step(in);
    const size_t n = p.recordSize();
    auto saved = recordBytes(p, 0, n);
    mxArray* st = p.saveState();
    auto next = p.step(in);
    p.step(in);
    p.restoreState(st);
    EXPECT_FALSE(p.takeError().has_value()) << block;
    // rtctx is neither saved nor restored; compare the signal and state parts.
    auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
    size_t rtctx = static_cast<size_t>(reinterpret_cast<const unsigned char*>(info) - 8 -
                                       static_cast<const unsigned char*>(p.record()));
    EXPECT_EQ(recordBytes(p, 0, rtctx), std::vector<unsigned char>(saved.begin(), saved.begin() + rtctx)) << block;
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
