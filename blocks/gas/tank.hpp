#pragma once
// Vehicle tank being filled (Gorvash).

namespace blocks {

// Inputs in port order: TA, TB [K], pB, pA [Pa], selector s (A while s <= 16),
// stop flag f (1.0 stops the inflow and sets pB to 100000 Pa), dt [s], p0 [Pa],
// pNom [Pa], T0 [K], V [m3], mdotIn [kg/s], q [W]. Outputs p1 [Pa], T1 [K],
// rho1 [kg/m3] at the end of the step and SOC [%] at its START.
void Gorvash(const double* TA, const double* TB, const double* pB, const double* pA,
             const double* s, const double* f, const double* dt, const double* p0,
             const double* pNom, const double* T0, const double* V, const double* mdotIn,
             const double* q, double* p1, double* T1, double* rho1, double* soc);

}  // namespace blocks
