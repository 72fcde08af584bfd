/*
 * Gives the enthalpy at (T, p) from a density solve followed by an enthalpy evaluation. A disabled
 * inlet, or a temperature below 10 K, gives zero. A zero pressure becomes 1e7 Pa before the
 * temperature check.
 */
#include "blocks/gas/inlet.hpp"

#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace blocks {

namespace {
constexpr double zeroPressureStandIn = 1.0e7;  // Pa
constexpr double lowestTemperature = 10.0;     // K
}  // namespace

void inletEnthalpy(const double* T, const double* p, const double* enable, double* h) {
    if (*enable == 0.0) {
        *h = 0.0;
        return;
    }
    const double pressure = (*p == 0.0) ? zeroPressureStandIn : *p;
    if (*T < lowestTemperature) {  // a NaN temperature computes
        *h = 0.0;
        return;
    }
    const double rho = hydrogen::densityFromPressure(pressure, *T);
    *h = hydrogen::hydrogenEnthalpy(rho, *T);
}

}  // namespace blocks
