#pragma once

namespace blocks {

// Refuelling phase selection with a dead-time timer that the model feeds back
// (output 5 returns on input 10). Shared by Lovanth and Morvane.
void phaseSelection(const double* x, const double* valueHeld, const double* timerIncrement,
                    const double* deadTime, const double* valueFailed, const double* level,
                    const double* mustBeZero, const double* mustBeOne, const double* valuePhase1,
                    const double* phase1End, const double* timerIn,
                    double* selected, double* wait, double* restart, double* phase1, double* phase2,
                    double* timerOut);

// Lovanth: refuelling phase selection.
inline void Lovanth(const double* x, const double* valueHeld, const double* timerIncrement,
                    const double* deadTime, const double* valueFailed, const double* level,
                    const double* mustBeZero, const double* mustBeOne, const double* valuePhase1,
                    const double* phase1End, const double* timerIn,
                    double* selected, double* wait, double* restart, double* phase1, double* phase2,
                    double* timerOut) {
    phaseSelection(x, valueHeld, timerIncrement, deadTime, valueFailed, level, mustBeZero, mustBeOne,
                   valuePhase1, phase1End, timerIn, selected, wait, restart, phase1, phase2, timerOut);
}

// Morvane: refuelling phase selection, a second block of the same function.
inline void Morvane(const double* x, const double* valueHeld, const double* timerIncrement,
                    const double* deadTime, const double* valueFailed, const double* level,
                    const double* mustBeZero, const double* mustBeOne, const double* valuePhase1,
                    const double* phase1End, const double* timerIn,
                    double* selected, double* wait, double* restart, double* phase1, double* phase2,
                    double* timerOut) {
    phaseSelection(x, valueHeld, timerIncrement, deadTime, valueFailed, level, mustBeZero, mustBeOne,
                   valuePhase1, phase1End, timerIn, selected, wait, restart, phase1, phase2, timerOut);
}

}  // namespace blocks
