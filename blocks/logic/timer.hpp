#pragma once

namespace blocks {

// Nexilo: dead-time timer with a finished marker. Timer and marker are fed back
// by the model: output 0 on input 0, output 1 on input 1.
void Nexilo(const double* timerIn, const double* markerIn, const double* deadTime,
            const double* increment, const double* startRequest, const double* mode,
            const double* otherStart, const double* gateZero, const double* gateOne,
            double* timerOut, double* markerOut, double* running, double* trigger,
            double* modeOut);

}  // namespace blocks
