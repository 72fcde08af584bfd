// The fuzz drivers' machinery: a call over the time bound fails an input only when
// a replay of the input from a fresh start takes the same call over the bound
// again; a call that ends the process fails; an input chooses its block.
#include <gtest/gtest.h>

#include <cstdlib>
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

// A plug-in that ends the process from inside a call, as reference LAPACK does with
// status 0, fails the input rather than ending the run as though it had passed.
TEST(FuzzCallsDeathTest, ACallThatEndsTheProcessFails) {
  Instance& inst = instance("Istrane", 0);
  inst.restart();
  EXPECT_DEATH(timed(inst.block(), "reset", [] { std::exit(0); }), "FUZZ FAILURE in Istrane: reset ended the process");
  // Outside a call the drivers' own ending is left alone.
  EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(MSP_EARLY_EXIT_STATUS), "TEST PROGRAM ENDED EARLY");
}

struct Chosen {
  std::string block;  // empty: none
  std::string rest;
};

Chosen choose(const std::string& input) {
  const auto* data = reinterpret_cast<const uint8_t*>(input.data());
  size_t size = input.size();
  Instance* inst = startChosen(data, size);
  return {inst ? inst->block() : "", std::string(reinterpret_cast<const char*>(data), size)};
}

// A regression input names its block; other inputs pick one by their first byte.
TEST(FuzzInputs, AnInputChoosesItsBlock) {
  const auto& names = blockNames();
  ASSERT_GT(names.size(), 2u);
  unsetenv("MSP_FUZZ_REPLAY");
  struct Case {
    std::string input, block, rest;
  };
  const Case cases[] = {
      {"block:Jurmela\n\x01\x02", "Jurmela", "\x01\x02"},
      {"block:Yselmo\n", "Yselmo", ""},
      {std::string(1, '\x02') + "xy", names[2], "xy"},
      {std::string(1, static_cast<char>(names.size() + 1)), names[1], ""},
      {"block:Nosuch\nxy", "", ""},        // names no built block
      {"block:Jurmela", "", ""},            // no end to the name
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const Chosen got = choose(c.input);
    EXPECT_EQ(got.block, c.block) << c.input;
    if (!c.block.empty()) {
      EXPECT_EQ(got.rest, c.rest) << c.input;
    }
  }
}

// In a replay every input must name a built block, or a renamed plug-in would
// leave its regression inputs checking another block or none.
TEST(FuzzInputsDeathTest, AReplayRefusesAnInputThatNamesNoBuiltBlock) {
  setenv("MSP_FUZZ_REPLAY", "1", 1);
  EXPECT_EQ(choose("block:Jurmela\n\x01").block, "Jurmela");
  EXPECT_DEATH(choose("block:Nosuch\n\x01"), "FUZZ FAILURE in the replay: an input names no built block: 'Nosuch'");
  EXPECT_DEATH(choose(std::string(1, '\x02') + "xy"), "FUZZ FAILURE in the replay: an input does not begin with the name");
  EXPECT_DEATH(choose(""), "FUZZ FAILURE in the replay: an input does not begin with the name");
  unsetenv("MSP_FUZZ_REPLAY");
}

}  // namespace
