/*
 * Computes hydrogen storage vessel states from the equation of state. Istrane and Kestrin turn
 * pressure and temperature into density, mass, internal energy and enthalpy. Fennick and Halvetro
 * advance the vessel by one time step: a charging or discharging balance gives the end internal
 * energy and density, and balance::endState turns these into end pressure and temperature. Every
 * function is stateless and writes only through its output pointers.
 */
#include "blocks/gas/storage.hpp"

#include "blocks/gas/balance.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks {

// Density is evaluated once from p and T and feeds all four outputs; SOC compares it with the
// reference density at pNom.
void Istrane(const double* T, const double* p, const double* V, const double* pNom,
             double* h, double* u, double* m, double* soc) {
    const double rho = hydrogen::densityFromPressure(*p, *T);
    const double rhoRef = hydrogen::referenceDensity(*pNom);
    *soc = balance::stateOfCharge(rho, rhoRef);
    *m = *V * rho;
    *u = hydrogen::hydrogenInternalEnergy(rho, *T);
    *h = hydrogen::hydrogenEnthalpy(rho, *T);
}

// Same as Istrane without the state of charge; the outputs come u first, then h.
void Kestrin(const double* T, const double* p, const double* V,
             double* u, double* h, double* m) {
    const double rho = hydrogen::densityFromPressure(*p, *T);
    *m = *V * rho;
    *u = hydrogen::hydrogenInternalEnergy(rho, *T);
    *h = hydrogen::hydrogenEnthalpy(rho, *T);
}

void Fennick(const double* mdotOut, const double* V, const double* T0, const double* p0,
             const double* dt, const double* q, const double* hIn, const double* mdotIn,
             const double* a, const double* b, const double* pNom, const double* enable,
             double* p1, double* T1, double* soc, double* rho1, double* m) {
    const double rho0 = hydrogen::densityFromPressure(*p0, *T0);
    // This is the mass at the start of the step; *m keeps it even though the balance below changes
    // the density.
    const double mass = *V * rho0;
    *m = mass;
    const double u0 = hydrogen::hydrogenInternalEnergy(rho0, *T0);
    const double h0 = hydrogen::hydrogenEnthalpy(rho0, *T0);

    double u1;
    double rhoEnd;
    if (*a == *b) {  // NaN on either side discharges
        // Only an enable of exactly 0.0 stops the inflow; any other value, NaN included, charges
        // at mdotIn.
        const double mdot = (*enable == 0.0) ? 0.0 : *mdotIn;
        u1 = balance::chargedEnergy(*dt, mass, *hIn, u0, mdot, *q);
        rhoEnd = balance::chargedDensity(mass, *dt, mdot, *V);
    } else {
        // Discharging passes the start enthalpy h0 instead of hIn; mdotIn and enable are not read
        // on this branch.
        u1 = balance::dischargedEnergy(*dt, mass, *mdotOut, u0, h0, *q);
        rhoEnd = balance::dischargedDensity(mass, *dt, *mdotOut, *V);
    }

    const balance::EndState end = balance::endState(u1, rhoEnd);
    *p1 = end.p;
    // SOC here uses the end-of-step density, whereas Gorvash reports it for the start of the step.
    const double rhoRef = hydrogen::referenceDensity(*pNom);
    *soc = balance::stateOfCharge(rhoEnd, rhoRef);
    *T1 = end.T;
    *rho1 = rhoEnd;
}

// The start state comes in ready as u0, h0 and m0, so there is no equation-of-state call for it; V
// enters only the end density.
void Halvetro(const double* mdotOut, const double* h0, const double* u0, const double* m0,
              const double* dt, const double* V, const double* q, const double* pNom,
              double* p1, double* T1, double* rho1, double* soc) {
    // Same balance as the discharging vessel above, with the start state given.
    const double u1 = balance::dischargedEnergy(*dt, *m0, *mdotOut, *u0, *h0, *q);
    const double rhoEnd = balance::dischargedDensity(*m0, *dt, *mdotOut, *V);
    const double rhoRef = hydrogen::referenceDensity(*pNom);
    *soc = balance::stateOfCharge(rhoEnd, rhoRef);
    const balance::EndState end = balance::endState(u1, rhoEnd);
    *p1 = end.p;
    *T1 = end.T;
    *rho1 = rhoEnd;
}

}  // namespace blocks
