#include "hydrogen/inversions.hpp"

#include "hydrogen/eos.hpp"
#include "hydrogen/levenberg_marquardt.hpp"

namespace hydrogen {

double densityFromPressure(double p, double T) {
    // The temperature factors are the same for every evaluation of this solve.
    const PressureTemperatureTerms terms = pressureTemperatureTerms(T);
    auto residual = [&](double rho) { return pressureResidual(rho, p, terms); };
    return levenbergMarquardtSolve(residual, densityStartValue).x;
}

double referenceDensity(double pNom) {
    auto residual = [pNom](double rho) { return referencePressureResidual(rho, pNom); };
    return levenbergMarquardtSolve(residual, densityStartValue).x;
}

double temperatureFromInternalEnergy(double u, double rho) {
    // The density factors are the same for every evaluation of this solve.
    const EnergyDensityTerms terms = energyDensityTerms(rho);
    auto residual = [&](double T) { return internalEnergyResidual(T, u, terms); };
    return levenbergMarquardtSolve(residual, temperatureStartValue).x;
}

TemperatureDensity stateFromPressureEnthalpy(double p, double h) {
    auto residual = [p, h](const double x[2], double F[4]) {
        pressureEnthalpyResidual(x, p, h, F);
    };
    const Vector2 x0{pressureEnthalpyStartValue.T, pressureEnthalpyStartValue.rho};
    const Vector2 x = levenbergMarquardtSolve2D(residual, x0).x;
    return {x[0], x[1]};
}

}  // namespace hydrogen
