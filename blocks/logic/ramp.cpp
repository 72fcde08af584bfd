/*
 * Ramp target: below the threshold d the target grows from the base as x falls, and above d it is
 * the fixed value. The chosen offset, term and base are output alongside it.
 */
#include "blocks/logic/ramp.hpp"

#include "blocks/logic/decisions.hpp"

namespace blocks {

void Selmarn(const double* x, const double* gain, const double* reference,
             const double* offset, const double* offsetFlag, const double* termFlag,
             const double* valueAbove, const double* base, const double* term,
             const double* extraTerm,
             double* target, double* offsetUsed, double* baseUsed, double* termUsed) {
    using namespace logic;
    const double u = *x;
    const double k = *gain;
    const double r = *reference;
    const double v = *valueAbove;
    const double b = *base;
    const double m = *term;

    const double s = isSet(*offsetFlag) ? r : *offset;
    const double p = isSet(*termFlag) ? *extraTerm + m : m;
    // Example: r = 10, S = 2 and P = 3 give d = 5; then x = 3, k = 2 and b = 1 give 1 + (5 - 3) *
    // 2 = 5.
    const double d = (r - s) - p;

    double y;
    double usedBase = b;
    // A NaN x or threshold takes the ramp.
    if (u > d) {
        y = v;
        // Above d the base output reports the fixed value instead of the base input.
        usedBase = v;
    } else {
        y = b + (d - u) * k;
    }

    *target = y;
    *offsetUsed = s;
    *baseUsed = usedBase;
    *termUsed = p;
}

}  // namespace blocks
