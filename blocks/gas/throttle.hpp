#pragma once

namespace blocks {

// Isenthalpic throttle with a built-in piston-compressor path.
// Inputs: compression flag, p1 [Pa], throttle flag, T1 [K], p2 [Pa], mass flow [kg/s],
// start-up gate, reset flag. Outputs: p_out [Pa], T_out [K], power [W],
// compression flag, mass flow [kg/s], downstream pressure [Pa].
void Brunetta(const double* compressionFlag, const double* p1, const double* throttleFlag,
              const double* T1, const double* p2, const double* massFlowIn,
              const double* startupGate, const double* reset, double* pOut, double* TOut,
              double* power, double* compressed, double* massFlowOut, double* pDown);

}  // namespace blocks
