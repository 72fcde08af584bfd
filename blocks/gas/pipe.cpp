/*
 * Computes the pipe loss. It solves the inlet density, forms the velocity, viscosity and Reynolds
 * number, and gets the Darcy friction factor. It then subtracts L * lambda * rho * w^2 / (2d) and
 * recomputes the velocity at the outlet density, at the same temperature.
 */
#include "blocks/gas/pipe.hpp"

#include <algorithm>
#include <cmath>

#include "hydrogen/inversions.hpp"
#include "hydrogen/viscosity.hpp"

namespace blocks {

namespace {
constexpr double pi = 3.141592653589793;

// This explicit approximation seeds the Colebrook-White iteration above Re 4000 and is the upper
// end of the transition blend.
double moodyFriction(double reynolds, double relativeRoughness) {
    return 0.0055 *
           (1.0 + std::pow(20000.0 * relativeRoughness + 1.0e6 / reynolds, 0.3333333333333333));
}
}  // namespace

double darcyFrictionFactor(double reynolds, double relativeRoughness, int* evaluations) {
    const double Re = reynolds;
    const double eps = relativeRoughness;
    int n = 0;
    double lambda;
    if (Re == 0.0) {
        lambda = 0.0;
    } else if (Re < 2000.0) {
        lambda = 64.0 / std::max(1.0, Re);
    } else if (Re >= 2000.0 && Re < 4000.0) {
        const double laminar = 64.0 / Re;
        const double moody = moodyFriction(Re, eps);
        // The blend is linear in Re. At Re 3000 it lies halfway between 64/3000 and the
        // approximation's value.
        lambda = laminar + (Re - 2000.0) * ((moody - laminar) / 2000.0);
    } else {
        lambda = moodyFriction(Re, eps);
        // The fixed-point iteration starts from the approximation. It stops when the change falls
        // to 1e-6 or below, or when n reaches the cap.
        for (;;) {
            const double next =
                std::pow(-2.0 * std::log10(eps / 3.71 + 2.51 / (std::sqrt(lambda) * Re)), -2.0);
            ++n;
            const double change = std::fabs(next - lambda);
            lambda = next;
            // A NaN change ends the iteration as well.
            if (!(change > 1.0e-6) || n >= colebrookWhiteMaxEvaluations) {
                break;
            }
        }
    }
    // The count is written only when the caller supplies a pointer; it stays 0 on the laminar and
    // transition branches.
    if (evaluations != nullptr) {
        *evaluations = n;
    }
    return lambda;
}

void Jurmela(const double* length, const double* diameter, const double* roughnessMm,
             const double* startupGate, const double* T, const double* massFlow,
             const double* pIn, double* pOut, double* velocityOut) {
    if (*startupGate <= 5.0) {
        *pOut = 100000.0;
        *velocityOut = 1.0;
        return;
    }
    const double L = *length;
    const double d = *diameter;
    const double temperature = *T;
    const double m = *massFlow;
    const double p = *pIn;

    const double area = d * d * pi / 4.0;
    const double rho = hydrogen::densityFromPressure(p, temperature);
    const double w = m / rho / area;
    const double eta = hydrogen::hydrogenViscosity(rho, temperature);
    const double eps = *roughnessMm / (1000.0 * d);
    // fabs keeps Re nonnegative for reverse flow. Zero mass flow gives Re 0, so lambda is 0 and
    // there is no pressure loss.
    const double Re = std::fabs(d * w / (eta / rho));
    const double lambda = darcyFrictionFactor(Re, eps);

    const double pOutlet = p - L * (lambda / 2.0 * rho * (w * w)) / d;
    // The outlet velocity uses the density at the outlet pressure, so it rises as the pressure
    // falls along the pipe.
    const double rhoOut = hydrogen::densityFromPressure(pOutlet, temperature);
    *pOut = pOutlet;
    *velocityOut = m / rhoOut / area;
}

}  // namespace blocks
