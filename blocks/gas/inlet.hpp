#pragma once
// Inlet enthalpy of the hydrogen entering a storage section (Ombrisk, Rostavi).

namespace blocks {

// Inputs T [K], p [Pa], enable flag; output h [J/kg]. A zero enable flag or a
// temperature below 10 K gives 0.0; a zero pressure is taken as 1e7 Pa.
void inletEnthalpy(const double* T, const double* p, const double* enable, double* h);

// Ombrisk and Rostavi: the inlet enthalpy, two blocks of the one step.
inline constexpr auto& Ombrisk = inletEnthalpy;
inline constexpr auto& Rostavi = inletEnthalpy;

}  // namespace blocks
