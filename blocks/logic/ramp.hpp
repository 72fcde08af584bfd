#pragma once

namespace blocks {

// Target pressure: a ramp below the threshold (r - S) - P, a fixed value above it.
// Selmarn.
void targetPressureRamp(const double* x, const double* gain, const double* reference,
                        const double* offset, const double* offsetFlag, const double* termFlag,
                        const double* valueAbove, const double* base, const double* term,
                        const double* extraTerm,
                        double* target, double* offsetUsed, double* baseUsed, double* termUsed);

}  // namespace blocks
