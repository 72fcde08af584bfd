// Inequality flag with pass-through, and the lock.
#pragma once

namespace blocks {

// Corvanti2, Dulmesk, Ervanto: flag 1.0 while the inputs differ; copies input 0.
void inequalityFlag(const double* watched, const double* previous, double* flag, double* copy);

// Corvanti3, Corvanti1: 1.0 while the lock input is exactly 1.0, else input 0.
void lock(const double* value, const double* lockFlag, double* out);

// Corvanti2, Dulmesk and Ervanto: the inequality flag, three blocks of the one step.
inline constexpr auto& Corvanti2 = inequalityFlag;
inline constexpr auto& Dulmesk = inequalityFlag;
inline constexpr auto& Ervanto = inequalityFlag;

// Corvanti3 and Corvanti1: the lock, two blocks of the one step.
inline constexpr auto& Corvanti3 = lock;
inline constexpr auto& Corvanti1 = lock;

}  // namespace blocks
