#pragma once

namespace blocks {

// Reset trigger (Varnesk): a latch fed back on `latchIn` with a running sum fed
// back on `runningIn`; a level of 99.0 or more clears everything.
void resetTrigger(const double* runningIn, const double* threshold, const double* increment,
                  const double* value, const double* level, const double* latchIn,
                  double* runningOut, double* trigger, double* latchOut);

// Tank reset override (Fulmira): both outputs 1.0 while the flag is 1.0.
void tankResetOverride(const double* value, const double* overrideFlag, double* indicator,
                       double* out);

}  // namespace blocks
