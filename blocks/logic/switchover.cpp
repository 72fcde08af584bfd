/*
 * Switch-over logic: Quenmar and Tirvallo1 pass a value unless a blocking flag is exactly 1.0,
 * Tirvallo2 decides from a pressure difference with a held result and an override, and Tirvallo3
 * keeps a set-only latch and a running sum. The held result, latch and sum come back from the
 * model on their inputs each step.
 */
#include "blocks/logic/switchover.hpp"

#include "blocks/logic/decisions.hpp"

namespace blocks {

using namespace logic;

namespace {
// Example: p1 = 5.0e6 and p2 = 3.0e6 differ by exactly 2.0e6, which counts as reached.
constexpr double kMinPressureDifference = 2.0e6;  // Pa
constexpr double kLevelThreshold = 2.0;
}  // namespace

void Quenmar(const double* block0, const double* enable, const double* /*unused*/,
             const double* block7, const double* block8, const double* value,
             double* zero, double* passed, double* enabled) {
    const bool blocked = isSet(*block0) || isSet(*block7) || isSet(*block8);
    const bool on = isSet(*enable);
    const double out = passUnless(blocked, *value);
    *passed = out;
    *zero = 0.0;
    *enabled = passWhile(on, out);
}

void Tirvallo1(const double* blockFlag, const double* value, double* out) {
    *out = passUnless(isSet(*blockFlag), *value);
}

void Tirvallo2(const double* evaluate, const double* p1, const double* p2,
               const double* overrideCondition, const double* release,
               const double* overrideFlag, const double* held, double* switchOver) {
    // False for a NaN difference.
    const bool reached = (*p1 - *p2) >= kMinPressureDifference;
    double y;
    // A release below 1.0 forces 1.0 ahead of any evaluation, though the override below can still
    // replace it.
    if (*release < 1.0) {
        y = 1.0;
    } else if (isSet(*evaluate)) {
        y = asFlag(reached);
    } else {
        y = *held;
    }
    // The override replaces the result of every branch above, the release branch included.
    if (isSet(*overrideFlag)) {
        y = asFlag(isClear(*overrideCondition) && reached);
    }
    *switchOver = y;
}

void Tirvallo3(const double* level, const double* latchIn, const double* setRequest,
               const double* setCondition, const double* mode, const double* increment,
               const double* sumIn, double* conditionOut, double* latchOut, double* sumOut) {
    const double condition = *setCondition;
    const double latch = *latchIn;
    // NaN condition counts as non-zero and a NaN level as not below the threshold.
    const bool set = isSet(*mode) ? (condition != 0.0 && !(*level < kLevelThreshold))
                                  : isSet(*setRequest);
    // The sum grows by the increment on every call, whatever the latch does.
    const double sum = *increment + *sumIn;
    *conditionOut = condition;
    // Only a latch of 0.0 can be set; anything else passes unchanged.
    *latchOut = isClear(latch) && set ? 1.0 : latch;
    *sumOut = sum;
}

}  // namespace blocks
