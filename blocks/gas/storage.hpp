#pragma once
// Storage vessel blocks: energy content (Istrane, Kestrin), the mass and energy
// balance of a charged or discharged vessel (Fennick) and of a vessel that is
// only discharged, with its start state given from outside (Halvetro).

namespace blocks {

// Inputs T [K], p [Pa], V [m3], pNom [Pa]; outputs h, u [J/kg], m [kg], SOC [%].
void Istrane(const double* T, const double* p, const double* V, const double* pNom,
             double* h, double* u, double* m, double* soc);

// Inputs T [K], p [Pa], V [m3]; outputs u, h [J/kg], m [kg] (energies in the
// opposite order to istrane).
void Kestrin(const double* T, const double* p, const double* V,
             double* u, double* h, double* m);

// Charging while a == b (IEEE equality), discharging otherwise. Outputs p1 [Pa],
// T1 [K], SOC [%] and rho1 [kg/m3] at the end of the step, and the mass at the
// START of the step [kg].
void Fennick(const double* mdotOut, const double* V, const double* T0, const double* p0,
             const double* dt, const double* q, const double* hIn, const double* mdotIn,
             const double* a, const double* b, const double* pNom, const double* enable,
             double* p1, double* T1, double* soc, double* rho1, double* m);

// Start state as enthalpy, internal energy and mass; outputs p1 [Pa], T1 [K],
// rho1 [kg/m3] and SOC [%] at the end of the step.
void Halvetro(const double* mdotOut, const double* h0, const double* u0, const double* m0,
              const double* dt, const double* V, const double* q, const double* pNom,
              double* p1, double* T1, double* rho1, double* soc);

}  // namespace blocks
