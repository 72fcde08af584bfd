/*
 * Dead-time timer step: the mode chooses whether the start comes from the gated start request or
 * from the other start, the timer then counts up by the increment while the marker is 0.0 and the
 * dead time has not passed, and expiry pulses the marker for one pass. Timer and marker return on
 * their inputs.
 */
#include "blocks/logic/timer.hpp"

#include "blocks/logic/decisions.hpp"

namespace blocks {

void Nexilo(const double* timerIn, const double* markerIn, const double* deadTime,
            const double* increment, const double* startRequest, const double* mode,
            const double* otherStart, const double* gateZero, const double* gateOne,
            double* timerOut, double* markerOut, double* running, double* trigger,
            double* modeOut) {
    using namespace logic;
    const double timer = *timerIn;
    const double marker = *markerIn;
    const double step = *increment;
    const double m = *mode;

    bool triggered;
    double start;
    if (isSet(m)) {
        triggered = isClear(*gateZero) && isSet(*gateOne);
        start = triggered ? *startRequest : 0.0;
    } else {
        triggered = isSet(*otherStart);
        start = triggered ? 1.0 : *startRequest;
    }

    double t;
    double mark;
    double run;
    if (!isSet(start) && isClear(timer)) {
        // Idle: the marker is held.
        t = 0.0;
        run = 0.0;
        mark = marker;
    } else if (timer <= *deadTime && isClear(marker)) {
        t = step + timer;
        run = 1.0;
        mark = marker;
    } else {
        // Expired: the first pass sets the marker to one increment, the next clears it.
        t = 0.0;
        run = 0.0;
        const double sum = step + marker;
        // Example: increment 0.1 and marker 0.0 give 0.1; if the start is still set, the next pass
        // finds the marker non-zero, sums 0.2 >= 0.2 and writes 0.0.
        mark = sum >= step + step ? 0.0 : sum;
    }

    *timerOut = t;
    *markerOut = mark;
    *running = run;
    *trigger = asFlag(triggered);
    *modeOut = m;
}

}  // namespace blocks
