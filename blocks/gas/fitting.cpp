/*
 * Returns fixed outputs of 298.15 K and 1e5 Pa until the start-up gate exceeds 5. After that it
 * lowers the inlet pressure by the fitting loss, using the density at the inlet state. For
 * example, zeta 2, w = 10 m/s and rho = 40 kg/m3 give a loss of 4000 Pa.
 */
#include "blocks/gas/fitting.hpp"

#include "hydrogen/inversions.hpp"

namespace blocks {

void Palvero(const double* T, const double* velocity, const double* pIn,
             const double* lossCoefficient, const double* startupGate, double* TOut,
             double* pOut) {
    if (*startupGate <= 5.0) {
        *TOut = 298.15;
        *pOut = 100000.0;
        return;
    }
    const double temperature = *T;
    const double w = *velocity;
    const double p = *pIn;
    const double rho = hydrogen::densityFromPressure(p, temperature);
    *pOut = p - w * w * (*lossCoefficient * rho) / 2.0;
    *TOut = temperature;
}

}  // namespace blocks
