#pragma once

namespace blocks {

// Selmarn: target pressure, a ramp below the threshold (r - S) - P and a fixed
// value above it.
void Selmarn(const double* x, const double* gain, const double* reference,
             const double* offset, const double* offsetFlag, const double* termFlag,
             const double* valueAbove, const double* base, const double* term,
             const double* extraTerm,
             double* target, double* offsetUsed, double* baseUsed, double* termUsed);

}  // namespace blocks
