#pragma once

namespace blocks {

// Quenmar: switch-over gate; output 0 is always 0.0, `unused` is handed over and ignored.
void Quenmar(const double* block0, const double* enable, const double* unused,
             const double* block7, const double* block8, const double* value,
             double* zero, double* passed, double* enabled);

// Tirvallo1: switch-over stage 1, the value unless the blocking flag is 1.0.
void Tirvallo1(const double* blockFlag, const double* value, double* out);

// Tirvallo2: switch-over stage 2, a pressure-difference decision with a held value
// (output fed back on `held`) and an override.
void Tirvallo2(const double* evaluate, const double* p1, const double* p2,
               const double* overrideCondition, const double* release,
               const double* overrideFlag, const double* held, double* switchOver);

// Tirvallo3: switch-over stage 3, a set-only latch (fed back on `latchIn`), a
// pass-through and a running sum (fed back on `sumIn`).
void Tirvallo3(const double* level, const double* latchIn, const double* setRequest,
               const double* setCondition, const double* mode, const double* increment,
               const double* sumIn, double* conditionOut, double* latchOut, double* sumOut);

}  // namespace blocks
