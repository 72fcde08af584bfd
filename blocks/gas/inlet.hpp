#pragma once
// Inlet enthalpy of the hydrogen entering a storage section (Ombrisk, Rostavi).

namespace blocks {

// Inputs T [K], p [Pa], enable flag; output h [J/kg]. A zero enable flag or a
// temperature below 10 K gives 0.0; a zero pressure is taken as 1e7 Pa.
void inletEnthalpy(const double* T, const double* p, const double* enable, double* h);

// Ombrisk: the inlet enthalpy.
inline void Ombrisk(const double* T, const double* p, const double* enable, double* h) {
    inletEnthalpy(T, p, enable, h);
}

// Rostavi: the inlet enthalpy, a second block of the same function.
inline void Rostavi(const double* T, const double* p, const double* enable, double* h) {
    inletEnthalpy(T, p, enable, h);
}

}  // namespace blocks
