#include "blocks/logic/phase.hpp"

#include "blocks/logic/decisions.hpp"

namespace blocks {

namespace {
constexpr double kPhase2End = 19.0;
}

void phaseSelection(const double* x, const double* valueHeld, const double* timerIncrement,
                    const double* deadTime, const double* valueFailed, const double* level,
                    const double* mustBeZero, const double* mustBeOne, const double* valuePhase1,
                    const double* phase1End, const double* timerIn,
                    double* selected, double* wait, double* restart, double* phase1, double* phase2,
                    double* timerOut) {
    using namespace logic;
    // Read everything first: the host may hand outputs that alias inputs.
    const double u = *x;
    const double limit = *deadTime;
    const double previous = *timerIn;

    double timer = previous;
    double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0;

    // Ordered comparisons with a NaN are false, so a NaN x ends up in phase 3.
    if (u <= *phase1End) {
        y0 = *valuePhase1;
        y3 = 1.0;
        timer = limit;
    } else if (u <= kPhase2End) {
        y4 = 1.0;
    } else {
        const bool condition = isClear(*mustBeZero) && isSet(*mustBeOne);
        y0 = condition ? *valueHeld : *valueFailed;
        if (*level <= 0.0) {
            y1 = 1.0;
            if (!condition) {
                y2 = 1.0;
                timer = 0.0;
            }
        } else if (previous < limit) {
            // Nothing passes while the dead time runs.
            y1 = 1.0;
            timer = *timerIncrement + previous;
            y0 = 0.0;
        }
    }

    *selected = y0;
    *wait = y1;
    *restart = y2;
    *phase1 = y3;
    *phase2 = y4;
    *timerOut = timer;
}

}  // namespace blocks
