#pragma once

namespace blocks {

// Colebrook-White evaluations allowed per friction factor. Near a relative roughness
// of 3.71 the fixed point can settle into a two-value cycle that never meets the
// tolerance; after this many evaluations the last value computed is used.
inline constexpr int colebrookWhiteMaxEvaluations = 100;

// Darcy friction factor: laminar below Re 2000, blended up to 4000, Colebrook-White
// above (and for a NaN Re). relativeRoughness = k/d. When evaluations is given it
// receives the number of Colebrook-White evaluations made (0 off that branch).
double darcyFrictionFactor(double reynolds, double relativeRoughness,
                           int* evaluations = nullptr);

// Pipe pressure loss. Inputs: length [m], inner diameter [m], roughness [mm],
// start-up gate, T [K], mass flow [kg/s], p_in [Pa]. Outputs: p_out [Pa], outlet velocity [m/s].
void Jurmela(const double* length, const double* diameter, const double* roughnessMm,
             const double* startupGate, const double* T, const double* massFlow,
             const double* pIn, double* pOut, double* velocityOut);

}  // namespace blocks
