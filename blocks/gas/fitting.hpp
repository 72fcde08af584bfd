#pragma once

namespace blocks {

// Fitting pressure loss zeta * rho * w^2 / 2, rho at the inlet state.
// Inputs: T [K], velocity [m/s], p_in [Pa], loss coefficient, start-up gate.
// Outputs: T_out [K] (= T), p_out [Pa].
void Palvero(const double* T, const double* velocity, const double* pIn,
             const double* lossCoefficient, const double* startupGate, double* TOut,
             double* pOut);

}  // namespace blocks
