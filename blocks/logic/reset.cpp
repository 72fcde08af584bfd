#include "blocks/logic/reset.hpp"

#include "blocks/logic/decisions.hpp"

namespace blocks {

using namespace logic;

namespace {
constexpr double kClearLevel = 99.0;
}

void Varnesk(const double* runningIn, const double* threshold, const double* increment,
             const double* value, const double* level, const double* latchIn,
             double* runningOut, double* trigger, double* latchOut) {
    // A NaN on either side of the set test leaves only the fed-back latch; a NaN
    // level does not clear.
    const bool set = (*value >= *threshold || isSet(*latchIn)) && !(*level >= kClearLevel);
    const double running = set ? *increment + *runningIn : 0.0;
    *runningOut = running;
    *trigger = asFlag(set);
    *latchOut = asFlag(set);
}

void Fulmira(const double* value, const double* overrideFlag, double* indicator, double* out) {
    const bool forced = isSet(*overrideFlag);
    const double v = *value;
    *indicator = asFlag(forced);
    *out = forceOneIf(forced, v);
}

}  // namespace blocks
