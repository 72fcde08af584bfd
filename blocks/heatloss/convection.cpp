#include "blocks/heatloss/convection.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

extern "C" void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a,
                       const int* lda, double* wr, double* wi, double* vl, const int* ldvl,
                       double* vr, const int* ldvr, double* work, const int* lwork, int* info,
                       std::size_t jobvlLength, std::size_t jobvrLength);

namespace blocks {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Eigenvalues of the n x n (n <= 3) column-major matrix a, appended to out from slot first.
// dgeev balances, reduces to Hessenberg form and runs the double-shift QR; it also scales
// a matrix whose largest entry is outside [2^-459, 2^459]. A non-finite entry gives NaN
// eigenvalues without calling LAPACK, whose balancing refuses NaN.
void companionEigenvalues(double* a, int n, PolynomialRoots& out, int first) {
    for (int k = 0; k < n * n; ++k) {
        if (!std::isfinite(a[k])) {
            for (int i = 0; i < n; ++i) out.roots[first + i] = {nan, nan};
            return;
        }
    }
    double wr[3];
    double wi[3];
    double work[64];
    const int lwork = 64;
    const int ld = n;
    const int one = 1;
    int info = 0;
    dgeev_("N", "N", &n, a, &ld, wr, wi, nullptr, &one, nullptr, &one, work, &lwork, &info, 1, 1);
    // info > 0: the QR iteration did not converge; only eigenvalues info+1..n are valid.
    const int valid = info > 0 ? info : 0;
    for (int i = 0; i < n; ++i) {
        if (info < 0 || i < valid) {
            out.roots[first + i] = {nan, nan};
        } else {
            out.roots[first + i] = {wr[i], wi[i]};
        }
    }
}

}  // namespace

PolynomialRoots polynomialRoots(const double coef[4]) {
    PolynomialRoots out{};
    out.count = 0;
    int lo = 0;
    int hi = 3;
    while (lo <= 3 && coef[lo] == 0.0) ++lo;
    if (lo > 3) return out;
    while (coef[hi] == 0.0) --hi;
    // Trailing zero coefficients are roots at zero, listed first.
    const int zeroRoots = 3 - hi;
    // A leading coefficient so small that a ratio overflows is dropped, as often as needed.
    double d[3];
    int degree = 0;
    for (;;) {
        degree = hi - lo;
        bool infinite = false;
        for (int k = 0; k < degree; ++k) {
            d[k] = coef[lo + 1 + k] / coef[lo];
            if (std::isinf(d[k])) infinite = true;
        }
        if (!infinite) break;
        ++lo;
    }
    out.count = zeroRoots;
    if (degree >= 1) {
        double a[9] = {};
        for (int j = 0; j < degree; ++j) {
            a[j * degree] = -d[j];
            if (j + 1 < degree) a[(j + 1) + j * degree] = 1.0;
        }
        companionEigenvalues(a, degree, out, zeroRoots);
        out.count += degree;
    }
    return out;
}

double capsuleRadius(double volume) {
    const double coef[4] = {4.1887902047863905, 5.717698629533424, 0.0, -volume};
    return polynomialRoots(coef).roots[2].real();
}

double capsuleInnerArea(double radius) {
    return (radius * 6.283185307179586) * capsuleCylinderLength +
           12.566370614359172 * (radius * radius);
}

double rayleighNumber(double T, double rho, double D, double Tw, const GasTransport& gas) {
    return (((((1.0 / T) * gravityAcceleration) * std::pow(D, 3.0)) * gas.heatCapacity) *
            (rho * rho)) *
           (Tw - T) / (gas.viscosity * gas.conductivity);
}

double inletReynoldsNumber(double massFlow, double rho, double viscosity) {
    return (inletBoreDiameter * rho) * ((massFlow / rho) / inletBoreArea) / viscosity;
}

double realPower(double x, double e) {
    if (x >= 0.0) return std::pow(x, e);
    double a = x;  // a NaN base keeps itself and no angle
    double b = 0.0;
    if (x < 0.0) {
        a = std::log(std::fabs(x));
        b = 3.141592653589793;
    }
    a = e * a;
    b = e * b;
    if (a == 0.0) return std::cos(b);
    if (b == 0.0) return std::exp(a);
    const double t = std::exp(a / 2.0);
    return std::cos(b) * t * t;
}

double naturalNusseltNumber(double Ra) { return 0.104 * realPower(Ra, 0.352); }

double alternativeNusseltNumber(double Ra, double exponent) { return 0.1 * realPower(Ra, exponent); }

double mixedNusseltNumber(double Re, double Ra) {
    return std::pow(std::pow(0.17 * realPower(Re, 0.67), 4.0) +
                        std::pow(0.104 * realPower(Ra, 0.352), 4.0),
                    0.25);
}

double innerNusseltNumber(NusseltLaw law, double Ra, double Re) {
    switch (law) {
        case NusseltLaw::alternativeOrvela: return alternativeNusseltNumber(Ra, 0.333);
        case NusseltLaw::alternativeCalvori: return alternativeNusseltNumber(Ra, 0.33);
        case NusseltLaw::mixed: return mixedNusseltNumber(Re, Ra);
        case NusseltLaw::natural: break;
    }
    return naturalNusseltNumber(Ra);
}

double innerHeatTransferCoefficient(double Nu, double conductivity, double D) {
    return Nu * conductivity / D;
}

}  // namespace blocks
