#pragma once
// One explicit Euler step of a vessel's mass and energy balances, shared by the
// storage, discharging-storage and vehicle-tank blocks. Each formula keeps its
// grouping: the quotient dt/m is formed first.
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks::balance {

// Gas enters with enthalpy hIn at mass flow mdot; q leaves through the wall.
inline double chargedEnergy(double dt, double m, double hIn, double u0, double mdot, double q) {
    return (dt / m) * ((hIn - u0) * mdot - q) + u0;
}
inline double chargedDensity(double m, double dt, double mdot, double V) {
    return (m + dt * mdot) / V;
}

// Gas leaves at the vessel's own state (u0, h0) at mass flow mdotOut.
inline double dischargedEnergy(double dt, double m, double mdotOut, double u0, double h0, double q) {
    return (dt / m) * (mdotOut * (u0 - h0) - q) + u0;
}
inline double dischargedDensity(double m, double dt, double mdotOut, double V) {
    return (m - dt * mdotOut) / V;
}

struct EndState {
    double T;
    double p;
};

// Temperature and pressure of the gas at the end of the step.
inline EndState endState(double u1, double rho1) {
    const double T1 = hydrogen::temperatureFromInternalEnergy(u1, rho1);
    return {T1, hydrogen::hydrogenPressure(rho1, T1)};
}

// State of charge in percent, quotient first.
inline double stateOfCharge(double rho, double rhoRef) {
    return (rho / rhoRef) * 100.0;
}

}  // namespace blocks::balance
