/*
 * Four steps with discrete state: a hold gated by blocking flags, a latched timer that triggers
 * until a limit, a limited run timer, and a trigger held off until a fixed time. Ulmoris only
 * reads its state; the others write next values into rtb and none writes rtdw.
 */
#include "blocks/logic/timers_own_state.hpp"

namespace blocks {

void Ulmoris(const double* block2, const double* block4, const double* block5, double* zero, double* gated,
             double* rtdw) {
  if (*block2 == 1.0 || *block4 == 1.0 || *block5 == 1.0) *gated = 0.0;
  else *gated = rtdw[0];
  *zero = 0.0;
}

void Wendrel(const double* threshold, const double* increment, const double* value, const double* limit,
             double* trigger, double* previousLatch, double* rtb, const double* rtdw) {
  const double timerSum = rtdw[0];
  const double latchState = rtdw[1];
  *previousLatch = latchState;
  double s;
  // A latch of exactly 1.0 keeps the sum counting after the value falls below the threshold.
  if (*value >= *threshold || latchState == 1.0) {
    // Example: increment 1, sum 4 and limit 5 give s = 5, so the trigger drops to 0.0 while the
    // latch stays 1.0.
    s = *increment + timerSum;
    rtb[1] = 1.0;
    *trigger = s >= *limit ? 0.0 : 1.0;
  } else {
    rtb[1] = 0.0;
    s = 0.0;
    *trigger = 0.0;
  }
  rtb[0] = s;
}

void Xantiro(const double* value, const double* increment, const double* threshold, const double* limit,
             const double* enable, double* running, double* rtb, const double* rtdw) {
  const double timerSum = rtdw[0];
  // Counting starts on the value reaching the threshold or on a 0.0 enable, and goes on while the
  // sum is non-zero.
  if (!(*value >= *threshold || *enable == 0.0 || timerSum != 0.0)) {
    *running = 0.0;
    rtb[0] = 0.0;
    return;
  }
  const double s = *increment + timerSum;
  if (s >= *limit) {
    *running = 0.0;
    rtb[0] = 0.0;
  } else {
    *running = 1.0;
    rtb[0] = s;
  }
}

void Yselmo(double time, const double* value, const double* threshold, const double* enable, double* out,
            double* rtb) {
  double latch = rtb[0];
  if (*enable != 1.0) {
    *out = 1.0;
    latch = 0.0;
  } else {
    if (*value >= *threshold) {
      *out = 0.0;
      latch = 1.0;
    } else {
      *out = 1.0;
    }
    if (latch == 1.0) {
      if (time < fuellingWindowEnd) {
        *out = 0.0;
      } else {
        *out = 1.0;
        latch = 0.0;
      }
    }
  }
  rtb[1] = latch;
}

}  // namespace blocks
