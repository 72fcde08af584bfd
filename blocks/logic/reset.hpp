#pragma once

namespace blocks {

// Varnesk: reset trigger, a latch fed back on `latchIn` with a running sum fed
// back on `runningIn`; a level of 99.0 or more clears everything.
void Varnesk(const double* runningIn, const double* threshold, const double* increment,
             const double* value, const double* level, const double* latchIn,
             double* runningOut, double* trigger, double* latchOut);

// Fulmira: tank reset override, both outputs 1.0 while the flag is 1.0.
void Fulmira(const double* value, const double* overrideFlag, double* indicator, double* out);

}  // namespace blocks
