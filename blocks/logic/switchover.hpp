#pragma once

namespace blocks {

// Switch-over gate (Quenmar): output 0 is always 0.0; `unused` is handed over and ignored.
void switchOverGate(const double* block0, const double* enable, const double* unused,
                    const double* block7, const double* block8, const double* value,
                    double* zero, double* passed, double* enabled);

// Switch-over stage 1 (Tirvallo1): the value unless the blocking flag is 1.0.
void switchOverStage1(const double* blockFlag, const double* value, double* out);

// Switch-over stage 2 (Tirvallo2): pressure-difference decision with a held value
// (output fed back on `held`) and an override.
void switchOverStage2(const double* evaluate, const double* p1, const double* p2,
                      const double* overrideCondition, const double* release,
                      const double* overrideFlag, const double* held, double* switchOver);

// Switch-over stage 3 (Tirvallo3): set-only latch (fed back on `latchIn`), pass-through
// and a running sum (fed back on `sumIn`).
void switchOverStage3(const double* level, const double* latchIn, const double* setRequest,
                      const double* setCondition, const double* mode, const double* increment,
                      const double* sumIn, double* conditionOut, double* latchOut, double* sumOut);

}  // namespace blocks
