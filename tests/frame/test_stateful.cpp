// The stateful frame and the four logic blocks with states of their own.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "frame/stateful/stateful.hpp"
#include "host_fixture.hpp"

using namespace testhost;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The discrete states of a started block, read through its data map (signal-map order).
double stateAt(const Plugin& p, int k) {
  auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  return *static_cast<const double*>(info->dataAddress[k]);
}
void setStateAt(const Plugin& p, int k, double v) {
  auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  *static_cast<double*>(info->dataAddress[k]) = v;
}
double* rtb(const Plugin& p) { return static_cast<double*>(p.record()); }

TEST(StatefulFrame, InitialValuesAfterStartAndReset) {
  Plugin p = Plugin::load("Wendrel");
  p.start();
  EXPECT_EQ(stateAt(p, 0), 1.0);  // timerSum
  EXPECT_EQ(stateAt(p, 1), 0.0);  // latchState
  EXPECT_EQ(rtb(p)[0], 0.0);      // instance start zeroed rtb
  p.step({1.0, 1.0, 1.0, 10.0});
  p.step({1.0, 1.0, 1.0, 10.0});
  EXPECT_EQ(stateAt(p, 0), 3.0);
  EXPECT_EQ(stateAt(p, 1), 1.0);
  p.reset();
  EXPECT_EQ(stateAt(p, 0), 1.0);
  EXPECT_EQ(stateAt(p, 1), 0.0);
  EXPECT_EQ(rtb(p)[0], 3.0);  // next values keep theirs
}

TEST(StatefulFrame, UpdateBeforeAnyStepStoresWhatIsThere) {
  Plugin w = Plugin::load("Xantiro");
  w.start();
  w.update();
  EXPECT_EQ(stateAt(w, 0), 0.0);  // the zeros of rtb
  Plugin u = Plugin::load("Ulmoris");
  u.start();
  static_cast<double*>(u.simStruct()->outputs[1].signal)[0] = 4.5;
  u.update();
  EXPECT_EQ(stateAt(u, 0), 4.5);  // the current value of output 1
}

TEST(StatefulFrame, TaskIdsMinusTwoAndMinusFiveChangeNothing) {
  Plugin p = Plugin::load("Wendrel");
  p.start();
  p.step({1.0, 1.0, 2.0, 10.0});
  auto before = recordBytes(p, 0, 16);
  auto out = p.outputValues();
  p.setInputs({0.0, 5.0, 9.0, 1.0});
  p.outputs(TID_NONE);
  p.constantPass();
  EXPECT_EQ(recordBytes(p, 0, 16), before);
  EXPECT_EQ(p.outputValues(), out);
}

TEST(StatefulFrame, FlagUpdateOfAStatefulBlock) {
  Plugin p = Plugin::load("Xantiro");
  p.start();
  p.setInputs({1.0, 1.0, 0.0, 5.0, 1.0});
  p.outputs(0);
  p.callFlag(105);
  EXPECT_FALSE(p.takeError().has_value());
  EXPECT_EQ(stateAt(p, 0), 1.0);
}

TEST(StatefulFrame, SignalMapsOfTheLogicBlocks) {
  Plugin p = Plugin::load("Wendrel");
  p.start();
  auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  const double* rtdw = rtb(p) + 2;
  EXPECT_EQ(info->dataAddress[0], rtdw);
  EXPECT_EQ(info->dataAddress[1], rtdw + 1);
  EXPECT_EQ(info->varDimsAddress[0], nullptr);
  EXPECT_EQ(info->loggingFunctions[0], nullptr);
  const msp::StaticMap* m = staticMapOf(p);
  ASSERT_EQ(m->numStates, 2u);
  EXPECT_EQ(m->loggedStateIdxList[0], 0);
  EXPECT_EQ(m->loggedStateIdxList[1], 1);
  EXPECT_STREQ(m->states[0].blockPath, "Block_in_protected_model");
  EXPECT_STREQ(m->states[1].stateName, "DSTATE");
  EXPECT_EQ(m->states[1].addrMapIndex, 1u);
  EXPECT_EQ(m->states[2].blockPath, nullptr);  // terminating entry
  EXPECT_STREQ(m->dataTypeMap[0].name, "double");
  EXPECT_EQ(m->dataTypeMap[0].size, 8);
  EXPECT_EQ(m->dimensionMap[0].shape, 0);
  EXPECT_EQ(*m->sampleTimeMap[0].period, 0.2);
  EXPECT_EQ(m->sampleTimeMap[0].tid, 0);
  Plugin y = Plugin::load("Yselmo");
  y.start();
  EXPECT_EQ(staticMapOf(y)->sampleTimeMap[0].tid, 1);
}

TEST(StatefulFrame, YselmoHandsOverItsHeldCopy) {
  Plugin p = Plugin::load("Yselmo");
  p.start();
  const auto& regions = p.rawMemoryRegions();
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].first, 8);
  EXPECT_EQ(regions[0].second, p.record());
  EXPECT_EQ(callsOf(p, HC_REGISTER_RAW_MEMORY).size(), 1u);
  Plugin w = Plugin::load("Wendrel");
  w.start();
  EXPECT_FALSE(sent(w, HC_REGISTER_RAW_MEMORY));
}

TEST(StatefulFrame, YselmoSampleTimesAndTaskWords) {
  HostScript s;
  s.topTids = {{0, 4}, {1, 6}};
  s.contextTid = 2;
  Plugin p = Plugin::load("Yselmo", s);
  p.start();
  SimStruct* S = p.simStruct();
  EXPECT_EQ(S->sampleTimes[0], 0.0);
  EXPECT_EQ(S->sampleTimes[1], 0.2);
  EXPECT_EQ(S->offsetTimes[1], 0.0);
  auto* head = static_cast<msp::RuntimeHead*>(static_cast<void*>(rtb(p) + 3));
  const int32_t* ctx = head->systemRanMap.contextTids;
  EXPECT_EQ(ctx[0], 2);
  EXPECT_EQ(ctx[1], 4);  // family B2c: the base task id
  EXPECT_EQ(ctx[2], 4);
  EXPECT_EQ(head->systemRanMap.baseTid[0], 4);
  EXPECT_EQ(head->systemRanMap.baseTid[1], 6);  // delayTid follows baseTid
  std::vector<std::pair<int, int>> mapped;
  for (const auto& c : p.calls())
    if (c.kind == "topTid") mapped.emplace_back(c.code, c.arg);
  EXPECT_EQ(mapped, (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}}));
}

// Yselmo's latch moves only at hits of its 0.2 s rate in major steps.
TEST(Yselmo, LatchFollowsTheSlowRate) {
  Plugin p = Plugin::load("Yselmo");
  p.setStepSize(0.1);
  p.start();
  struct Row {
    double u0, u1, u2, out;
  };
  const Row rows[] = {
      {1, 0, 1, 0},  // t 0.0, hit: sets the next value 1, stored
      {0, 1, 1, 1},  // t 0.1, no hit: the held copy is still 0
      {0, 1, 1, 0},  // t 0.2, hit: loads 1, holds the output at 0
      {0, 1, 1, 0},  // t 0.3
      {0, 1, 0, 1},  // t 0.4, hit: loads 1, disabled: stores 0
      {0, 1, 1, 0},  // t 0.5, no hit: the held copy is still the 1 loaded at 0.4
      {0, 1, 1, 1},  // t 0.6, hit: loads 0
  };
  for (size_t k = 0; k < std::size(rows); ++k)
    EXPECT_EQ(p.step({rows[k].u0, rows[k].u1, rows[k].u2})[0], rows[k].out) << "row " << k;
}

TEST(Yselmo, MinorStepsNeitherLoadNorStore) {
  Plugin p = Plugin::load("Yselmo");
  p.start();
  p.setTime(0.2);
  p.setMajorStep(false);
  p.setInputs({1.0, 0.0, 1.0});
  p.outputs(0);
  p.update();
  EXPECT_EQ(stateAt(p, 0), 0.0);
  setStateAt(p, 0, 1.0);
  p.setInputs({0.0, 1.0, 1.0});
  p.outputs(0);
  EXPECT_EQ(p.outputValues()[0], 1.0);  // held copy not reloaded
  EXPECT_EQ(rtb(p)[0], 0.0);
}

// Task words of Yselmo that name no valid task: negative, not below the sample-time
// count, or mapped to a task at the root's count.
struct InvalidTaskWord {
  const char* what;
  int word;
  int taskSlot, task;  // entry of the host's task-id array to rewrite (-1: none)
};
constexpr InvalidTaskWord invalidTaskWords[] = {
    {"negative", -1, -1, 0}, {"the sample-time count", 2, 2, 1}, {"mapped to the root's count", 1, 1, 2}};

// Yselmo with `w` as the top task of its child task `child` (0 base, 1 delay).
Plugin yselmoWithTaskWord(const InvalidTaskWord& w, int child) {
  HostScript s;
  s.topTids[child] = w.word;
  Plugin p = Plugin::load("Yselmo", s);
  if (w.taskSlot >= 0) p.simStruct()->taskIds[w.taskSlot] = w.task;
  return p;
}

// An invalid delay word loads and stores in every major step, and still never in a
// minor one.
TEST(Yselmo, InvalidDelayTaskLoadsAndStoresEveryMajorStep) {
  for (const InvalidTaskWord& c : invalidTaskWords) {
    SCOPED_TRACE(c.what);
    Plugin p = yselmoWithTaskWord(c, 1);
    p.setStepSize(0.05);
    p.start();
    p.step({1.0, 0.0, 1.0});  // t 0
    EXPECT_EQ(stateAt(p, 0), 1.0);
    EXPECT_EQ(p.step({0.0, 1.0, 1.0})[0], 0.0);  // t 0.05: not a 0.2 s hit, still loaded
    p.step({0.0, 1.0, 0.0});                      // disabled: clears at once
    EXPECT_EQ(stateAt(p, 0), 0.0);
    p.step({1.0, 0.0, 1.0});
    ASSERT_EQ(stateAt(p, 0), 1.0);
    p.setMajorStep(false);
    p.setInputs({0.0, 1.0, 0.0});
    p.outputs(0);
    p.update();
    EXPECT_EQ(stateAt(p, 0), 1.0);
    p.setInputs({0.0, 1.0, 1.0});
    p.outputs(0);
    EXPECT_EQ(rtb(p)[0], 0.0);  // the held copy keeps the 0 loaded before the latch was stored
    EXPECT_EQ(p.outputValues()[0], 1.0);
  }
}

// The periodic output update runs the step and the update only for task id 0.
TEST(Yselmo, PeriodicOutputUpdateOnlyForTaskZero) {
  Plugin p = Plugin::load("Yselmo");
  p.start();
  p.setTime(0.2);
  p.setInputs({1.0, 0.0, 1.0});
  static_cast<double*>(p.simStruct()->outputs[0].signal)[0] = 7.0;
  for (int tid : {1, 2, -1, TID_NONE, TID_CONSTANT_PASS}) {
    p.periodicOutputUpdate(tid);
    EXPECT_EQ(p.outputValues()[0], 7.0) << tid;
    EXPECT_EQ(rtb(p)[1], 0.0) << tid;
    EXPECT_EQ(stateAt(p, 0), 0.0) << tid;
  }
  p.periodicOutputUpdate(0);
  EXPECT_EQ(p.outputValues()[0], 0.0);
  EXPECT_EQ(rtb(p)[1], 1.0);
  EXPECT_EQ(stateAt(p, 0), 1.0);  // stored without a separate update
}

TEST(Yselmo, WindowEndsAtOneDay) {
  Plugin p = Plugin::load("Yselmo");
  p.start();
  auto at = [&](double t, std::vector<double> in) {
    p.setTime(t);
    p.setInputs(in);
    p.outputs(0);
    p.update();
    return p.outputValues()[0];
  };
  EXPECT_EQ(at(100.0, {1, 1, 1}), 0.0);      // u0 = u1 sets
  EXPECT_EQ(stateAt(p, 0), 1.0);
  EXPECT_EQ(at(100.2, {0, 1, 1}), 0.0);      // the stored latch holds
  EXPECT_EQ(at(100.4, {kNaN, 1, 1}), 0.0);   // NaN sets nothing new, the latch still holds
  EXPECT_EQ(at(86400.0, {1, 0, 1}), 1.0);    // from one day on: released
  EXPECT_EQ(stateAt(p, 0), 0.0);
  EXPECT_EQ(at(86400.2, {0, 1, kNaN}), 1.0);
  setStateAt(p, 0, 0.5);  // a restored value other than 0 and 1 passes unchanged
  EXPECT_EQ(at(86400.4, {0, 1, 1}), 1.0);
  EXPECT_EQ(rtb(p)[1], 0.5);
}

// The window is judged on the time of the task that serves the base rate, not
// on that of the 0.2 s rate.
TEST(Yselmo, WindowUsesTheBaseRateTaskTime) {
  Plugin p = Plugin::load("Yselmo");
  p.start();
  SimStruct* S = p.simStruct();
  p.setTime(100.0);
  struct Case {
    int32_t baseTask;  // the task of sample time 0
    double out;
  };
  for (const Case c : {Case{0, 0.0}, Case{1, 1.0}}) {
    S->taskIds[0] = c.baseTask;
    S->mdlInfo->taskTimes[0] = 100.0;
    S->mdlInfo->taskTimes[1] = 86400.0;
    p.setInputs({1.0, 0.0, 1.0});
    p.outputs(0);
    EXPECT_EQ(p.outputValues()[0], c.out) << "base task " << c.baseTask;
  }
  // An invalid base word falls back on task 0's time. Tasks 1 and 2 lie a day ahead,
  // so reading either shows; the negative word would read before the task map, which
  // the sanitizers see.
  for (const InvalidTaskWord& c : invalidTaskWords) {
    SCOPED_TRACE(c.what);
    Plugin q = yselmoWithTaskWord(c, 0);
    q.start();
    q.setTime(100.0);
    q.simStruct()->mdlInfo->taskTimes[1] = 86400.0;
    q.simStruct()->mdlInfo->taskTimes[2] = 86400.0;
    q.setInputs({1.0, 0.0, 1.0});
    q.outputs(0);
    EXPECT_EQ(q.outputValues()[0], 0.0);
  }
}

// Inside a containing model the delay and the window are judged on the root's
// task map and counts, not on the block's own: here the root maps sample time 1 to
// task 1 and the block maps it to task 2, so reading the block's map shows.
TEST(Yselmo, DelayAndWindowJudgedOnTheRoot) {
  struct Case {
    const char* what;
    std::vector<int32_t> hits;  // per task
    std::optional<int32_t> parent;
    bool loads;
  };
  const Case delays[] = {
      {"the root's task has no hit, the block's has", {1, 0, 1}, std::nullopt, false},
      {"the root's task has a hit, the block's has none", {1, 1, 0}, std::nullopt, true},
      {"the root's count bounds the word, not the block parent's", {1, 0, 1}, 1, false},
  };
  for (const Case& c : delays) {
    SCOPED_TRACE(c.what);
    HostScript s;
    s.taskIdMap = {0, 2};
    s.rootSampleTimeCount = 3;
    s.parentSampleTimeCount = c.parent;
    Plugin p = Plugin::load("Yselmo", s);
    p.start();
    setStateAt(p, 0, 1.0);
    p.setSampleHits(c.hits);
    p.setInputs({0.0, 1.0, 1.0});
    p.outputs(0);
    EXPECT_EQ(rtb(p)[0], c.loads ? 1.0 : 0.0);  // the held copy, loaded or not
    rtb(p)[1] = 0.5;
    p.update();
    EXPECT_EQ(stateAt(p, 0), c.loads ? 0.5 : 1.0);  // stored or not
  }
  // The base word names sample time 1: task 1 in the root, task 2 in the block.
  struct Window {
    double rootTaskTime, blockTaskTime, out;
  };
  for (const Window w : {Window{100.0, 86400.0, 0.0}, Window{86400.0, 100.0, 1.0}}) {
    HostScript s;
    s.topTids = {{0, 1}};
    s.taskIdMap = {0, 2};
    s.rootSampleTimeCount = 3;
    Plugin p = Plugin::load("Yselmo", s);
    p.start();
    p.setTime(100.0);
    p.simStruct()->mdlInfo->taskTimes[1] = w.rootTaskTime;
    p.simStruct()->mdlInfo->taskTimes[2] = w.blockTaskTime;
    p.setInputs({1.0, 0.0, 1.0});
    p.outputs(0);
    EXPECT_EQ(p.outputValues()[0], w.out) << "root's task time " << w.rootTaskTime;
  }
}

TEST(Wendrel, LatchAndSum) {
  Plugin p = Plugin::load("Wendrel");
  p.start();
  // Latching in the very first step: sums 2, 3, 4 against the limit 3.
  const double out0[] = {1, 0, 0, 0};
  const double out1[] = {0, 1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    auto y = p.step({1.0, 1.0, 1.0, 3.0});
    EXPECT_EQ(y[0], out0[k]) << k;
    EXPECT_EQ(y[1], out1[k]) << k;
  }
  p.reset();
  auto y = p.step({5.0, 1.0, 4.0, 3.0});  // below the threshold, not latched
  EXPECT_EQ(y, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(stateAt(p, 0), 0.0);
  EXPECT_EQ(p.step({kNaN, 1.0, 4.0, 3.0})[0], 0.0);  // NaN never sets
  EXPECT_EQ(p.step({5.0, 1.0, 5.0, kNaN})[0], 1.0);  // sets; NaN limit keeps the trigger
  EXPECT_EQ(p.step({kNaN, 2.0, kNaN, 3.0})[0], 0.0);  // stays set: 1 + 2 reaches 3
  setStateAt(p, 0, kNaN);
  EXPECT_EQ(p.step({5.0, 1.0, 0.0, 3.0})[0], 1.0);  // a NaN sum stays NaN and never reaches the limit
  EXPECT_TRUE(std::isnan(stateAt(p, 0)));
}

TEST(Xantiro, RunsInBursts) {
  Plugin p = Plugin::load("Xantiro");
  p.start();
  const double expected[] = {1, 1, 0, 1, 1, 0};
  for (double e : expected) EXPECT_EQ(p.step({2.0, 1.0, 1.0, 3.0, 1.0})[0], e);
  p.reset();
  EXPECT_EQ(p.step({0.0, 1.0, 1.0, 3.0, 0.0})[0], 1.0);   // enable 0.0 starts it
  EXPECT_EQ(p.step({0.0, 1.0, 1.0, 3.0, kNaN})[0], 1.0);  // a running sum keeps it going
  p.reset();
  EXPECT_EQ(p.step({0.0, 1.0, 1.0, 3.0, kNaN})[0], 0.0);  // idle
  EXPECT_EQ(p.step({2.0, 0.0, 1.0, 0.5, 1.0})[0], 1.0);   // zero increment, positive limit
  EXPECT_EQ(p.step({2.0, 0.0, 1.0, 0.0, 1.0})[0], 0.0);
  setStateAt(p, 0, kNaN);
  EXPECT_EQ(p.step({0.0, 1.0, 1.0, 3.0, 1.0})[0], 1.0);   // NaN sum runs on
}

TEST(Ulmoris, GateOnItsOwnHeldOutput) {
  Plugin p = Plugin::load("Ulmoris");
  p.start();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p.step({9, 9, 0, 9, 0, 0, 9}), (std::vector<double>{0.0, 0.0}));
  setStateAt(p, 0, 2.5);
  EXPECT_EQ(p.step({0, 0, 0, 0, 0, 0, 0}), (std::vector<double>{0.0, 2.5}));
  EXPECT_EQ(p.step({0, 0, kNaN, 0, 0.5, 0, 0})[1], 2.5);  // NaN and 0.5 block nothing
  EXPECT_EQ(p.step({0, 0, 0, 0, 1.0, 0, 0})[1], 0.0);
  EXPECT_EQ(p.step({0, 0, 0, 0, 0, 0, 0})[1], 0.0);  // and stays there
}

}  // namespace
