/*
 * Advances a vehicle tank being filled by one time step. The inflow enthalpy comes from one of two
 * upstream states picked by a selector. The tank's start state is rebuilt from p0 and T0. A
 * charging balance then gives the end energy and density, which endState turns into pressure and
 * temperature.
 */
#include "blocks/gas/tank.hpp"

#include "blocks/gas/balance.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks {

namespace {
// A selector at or below this value reads inlet state A.
constexpr double selectorThreshold = 16.0;
constexpr double lowestInletPressure = 100000.0;  // Pa
}  // namespace

void Gorvash(const double* TA, const double* TB, const double* pB, const double* pA,
             const double* s, const double* f, const double* dt, const double* p0,
             const double* pNom, const double* T0, const double* V, const double* mdotIn,
             const double* q, double* p1, double* T1, double* rho1, double* soc) {
    // Only exactly 1.0 counts as stopped; a NaN flag keeps the inflow.
    const bool stopped = (*f == 1.0);

    double hIn;
    if (selectorThreshold >= *s) {  // a NaN selector takes state B
        const double rhoIn = hydrogen::densityFromPressure(*pA, *TA);
        hIn = hydrogen::hydrogenEnthalpy(rhoIn, *TA);
    } else {
        // State B's pressure is raised to 100000 Pa when lower, and forced to it when stopped; for
        // example, pB = 50000 Pa gives 100000 Pa, while a NaN pB passes through unless the tank is
        // stopped.
        const double pressure = (lowestInletPressure >= *pB || stopped) ? lowestInletPressure : *pB;
        const double rhoIn = hydrogen::densityFromPressure(pressure, *TB);
        hIn = hydrogen::hydrogenEnthalpy(rhoIn, *TB);
    }

    const double rho0 = hydrogen::densityFromPressure(*p0, *T0);
    const double rhoRef = hydrogen::referenceDensity(*pNom);
    const double mass = *V * rho0;
    const double u0 = hydrogen::hydrogenInternalEnergy(rho0, *T0);
    *soc = balance::stateOfCharge(rho0, rhoRef);

    // When stopped, the balance runs with zero mass flow, so only q changes the energy.
    const double mdot = stopped ? 0.0 : *mdotIn;
    const double u1 = balance::chargedEnergy(*dt, mass, hIn, u0, mdot, *q);
    const double rhoEnd = balance::chargedDensity(mass, *dt, mdot, *V);
    const balance::EndState end = balance::endState(u1, rhoEnd);
    *p1 = end.p;
    *T1 = end.T;
    *rho1 = rhoEnd;
}

}  // namespace blocks
