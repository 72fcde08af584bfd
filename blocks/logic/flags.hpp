// Inequality flag with pass-through, and the lock.
#pragma once

namespace blocks {

// Corvanti2, Dulmesk, Ervanto: flag 1.0 while the inputs differ; copies input 0.
void inequalityFlag(const double* watched, const double* previous, double* flag, double* copy);

// Corvanti3, Corvanti1: 1.0 while the lock input is exactly 1.0, else input 0.
void lock(const double* value, const double* lockFlag, double* out);

// Corvanti2: inequality flag.
inline void Corvanti2(const double* watched, const double* previous, double* flag, double* copy) {
    inequalityFlag(watched, previous, flag, copy);
}
// Dulmesk: inequality flag.
inline void Dulmesk(const double* watched, const double* previous, double* flag, double* copy) {
    inequalityFlag(watched, previous, flag, copy);
}
// Ervanto: inequality flag.
inline void Ervanto(const double* watched, const double* previous, double* flag, double* copy) {
    inequalityFlag(watched, previous, flag, copy);
}

// Corvanti3: lock.
inline void Corvanti3(const double* value, const double* lockFlag, double* out) { lock(value, lockFlag, out); }
// Corvanti1: lock.
inline void Corvanti1(const double* value, const double* lockFlag, double* out) { lock(value, lockFlag, out); }

}  // namespace blocks
