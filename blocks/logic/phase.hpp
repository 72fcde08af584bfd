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

// Lovanth and Morvane: refuelling phase selection, two blocks of the one step.
inline constexpr auto& Lovanth = phaseSelection;
inline constexpr auto& Morvane = phaseSelection;

}  // namespace blocks
