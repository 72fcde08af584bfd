// Drives one deliverable, chosen by the input (see startChosen), through the engine: a clean
// start, then major and minor steps on inputs taken from the fuzz bytes, with
// resets, saves and restores in between. After every restore the next step must
// equal that of a fresh copy restored from the same state.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_common.hpp"

using namespace msp::fuzz;

namespace {

constexpr int kMaxOperations = 64;
constexpr double kStep = 0.2;  // the engine's major step, the blocks' discrete rate

struct Saved {
  mxArray* state = nullptr;
  long stepIndex = 0;
};

void runInput(const uint8_t* data, size_t size) {
  Instance* chosen = startChosen(data, size);
  if (!chosen) return;
  Instance& inst = *chosen;
  Plugin& p = inst.plugin();
  const int nIn = p.inputCount();
  Reader r(data, size);

  Saved saved[4];
  long stepIndex = 0;
  for (int op = 0; op < kMaxOperations && !r.empty(); ++op) {
    const uint8_t code = r.byte();
    switch (code % 16) {
      default: {  // a major step on the grid of the discrete rate
        inst.majorStep(r.values(nIn), static_cast<double>(stepIndex) * kStep);
        inst.expectNoError("step");
        ++stepIndex;
        break;
      }
      case 9: {  // a major step off the grid: the rate-gated delays hold
        double t = (static_cast<double>(stepIndex) + (1 + r.byte() % 9) / 10.0) * kStep;
        inst.majorStep(r.values(nIn), t);
        inst.expectNoError("off-grid step");
        break;
      }
      case 10: {  // a minor step: outputs only
        inst.minorStep(r.values(nIn), (static_cast<double>(stepIndex) + 0.5) * kStep);
        inst.expectNoError("minor step");
        break;
      }
      case 11:
        timed(inst.block(), "reset", [&] { p.reset(); });
        inst.expectNoError("reset");
        break;
      case 12: {
        Saved& s = saved[code / 16 % 4];
        mxDestroyArray_800(s.state);
        s.state = timed(inst.block(), "saveState", [&] { return p.saveState(); });
        inst.expectNoError("saveState");
        s.stepIndex = stepIndex;
        break;
      }
      case 13: {
        Saved& s = saved[code / 16 % 4];
        if (!s.state) break;
        timed(inst.block(), "restoreState", [&] { p.restoreState(s.state); });
        inst.expectNoError("restoring a state the block saved");
        stepIndex = s.stepIndex;
        checkAgainstFreshCopy(inst, s.state, r.values(nIn), static_cast<double>(stepIndex) * kStep);
        ++stepIndex;
        break;
      }
      case 14:
        timed(inst.block(), "constantPass", [&] { p.constantPass(); });
        inst.expectNoError("constantPass");
        break;
    }
  }
  for (Saved& s : saved) mxDestroyArray_800(s.state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runConfirmingSlowCalls([&] { runInput(data, size); });
  return 0;
}
