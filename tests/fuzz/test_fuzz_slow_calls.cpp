// A call over the fuzz drivers' time bound fails an input only when a replay of
// the input from a fresh start takes the same call over the bound again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fuzz/fuzz_common.hpp"

namespace {

using namespace msp::fuzz;

// Spends user-mode processor time of this thread until the call bound is well passed.
void burnPastTheBound() {
  const double t0 = threadSeconds();
  volatile double x = 0.0;
  while (threadSeconds() - t0 <= 1.5 * callLimitSeconds())
    for (int k = 0; k < 100000; ++k) x = x + 1.0;
}

// One input through a real deliverable: a start and a step, then four calls of
// which the script makes slow those whose digit it names for the run.
struct Session {
  std::function<std::string(int run)> slowIn;
  int runs = 0;

  void operator()() {
    const std::string slow = slowIn(runs++);
    Instance& inst = instance("Istrane", 0);
    Plugin& p = inst.restart();
    const std::vector<double> in(static_cast<size_t>(p.inputCount()), 1.0e7);
    inst.majorStep(in, 0.0);
    auto maybeSlow = [&](char digit) {
      if (slow.find(digit) != std::string::npos) burnPastTheBound();
    };
    mxArray* s = timed(inst.block(), "saveState", [&] {
      maybeSlow('0');
      return p.saveState();
    });
    timed(inst.block(), "reset", [&] {
      maybeSlow('1');
      p.reset();
    });
    timed(inst.block(), "constantPass", [&] {
      maybeSlow('2');
      p.constantPass();
    });
    timed(inst.block(), "restoreState", [&] {
      maybeSlow('3');
      p.restoreState(s);
    });
    mxDestroyArray_800(s);
    inst.expectNoError("restoreState");
  }
};

struct Unconfirmed {
  const char* what;
  std::function<std::string(int)> slowIn;
  int runs;
};

TEST(FuzzSlowCalls, ACallSlowInOneRunOnlyIsNotReported) {
  const Unconfirmed cases[] = {
      {"no slow call: one run", [](int) { return ""; }, 1},
      {"slow only the first time: one replay", [](int run) { return run == 0 ? "0" : ""; }, 2},
      {"another call slow in the replay", [](int run) { return run == 0 ? "0" : run == 1 ? "1" : ""; }, 3},
      {"a new call slow in every run: the replays end", [](int run) { return std::to_string(run); }, 4},
  };
  for (const Unconfirmed& c : cases) {
    Session session{c.slowIn};
    runConfirmingSlowCalls(std::ref(session));
    EXPECT_EQ(session.runs, c.runs) << c.what;
  }
}

TEST(FuzzSlowCallsDeathTest, ACallSlowInTwoRunsIsReported) {
  EXPECT_DEATH(runConfirmingSlowCalls(Session{[](int) { return "0"; }}), "FUZZ FAILURE in Istrane: saveState took");
  EXPECT_DEATH(runConfirmingSlowCalls(Session{[](int run) { return run == 0 ? "2" : "12"; }}),
               "FUZZ FAILURE in Istrane: constantPass took");
  // Slow the first time only, then in two runs after: the second of those confirms it.
  EXPECT_DEATH(runConfirmingSlowCalls(Session{[](int run) { return run == 0 ? "0" : "3"; }}),
               "FUZZ FAILURE in Istrane: restoreState took");
}

}  // namespace
