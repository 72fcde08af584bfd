// Logic blocks that keep discrete states of their own. Each step reads the
// delayed values from rtdw (or, rate-gated, the held copies in rtb) and writes
// the next values into rtb; the frame moves them into rtdw at the update.
#pragma once

namespace blocks {

// Ulmoris: output 1 repeats the held output unless a blocking flag is exactly 1.0.
void Ulmoris(const double* block2, const double* block4, const double* block5, double* zero, double* gated,
             double* rtdw);

// Wendrel: rtdw = {timerSum, latchState}; rtb = their next values.
void Wendrel(const double* threshold, const double* increment, const double* value, const double* limit,
             double* trigger, double* previousLatch, double* rtb, const double* rtdw);

// Xantiro: rtdw = {timerSum}; rtb = its next value.
void Xantiro(const double* value, const double* increment, const double* threshold, const double* limit,
             const double* enable, double* running, double* rtb, const double* rtdw);

// Yselmo: rtb = {held triggerLatch, next triggerLatch}; time is the base rate's current time.
void Yselmo(double time, const double* value, const double* threshold, const double* enable, double* out,
            double* rtb);

inline constexpr double fuellingWindowEnd = 86400.0;  // s

}  // namespace blocks
