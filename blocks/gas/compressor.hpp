#pragma once

namespace blocks {

// Single-stage piston compressor with aftercooler.
// Inputs: enable flag, stroke [m], bore [m], speed [1/s], isentropic efficiency [%],
// cooler outlet temperature [degC], T1 [K], mass flow [kg/s], run flag, p1 [Pa], p2 [Pa].
// Outputs: power [W], cooler heat flow [W], mass flow [kg/s], T_out [K], 1.0, p_out [Pa].
void Dessaro(const double* enable, const double* stroke, const double* bore,
             const double* speed, const double* efficiencyPercent, const double* coolerCelsius,
             const double* T1, const double* massFlowIn, const double* run, const double* p1,
             const double* p2, double* power, double* coolerHeat, double* massFlowOut,
             double* TOut, double* one, double* pOut);

}  // namespace blocks
