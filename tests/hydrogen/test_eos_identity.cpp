// The library shares pow and exp results between terms and between calls. Here
// every formula is written out term by term, one pow per power, and the library
// must agree with it bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "bit_identity.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"
#include "hydrogen/levenberg_marquardt.hpp"

using namespace hydrogen;

namespace {

// The published coefficients of normal hydrogen, transcribed here apart from the library's table.
constexpr HydrogenEosCoefficients k = {
    {-6.93643, 0.01, 2.1101, 4.52059, 0.732564, -1.34086, 0.130985, -0.777414, 0.351944, -0.0211716, 0.0226312,
     0.032187, -0.0231752, 0.0557346},
    {0.6844, 1.0, 0.989, 0.489, 0.803, 1.1444, 1.409, 1.754, 1.311, 4.187, 5.646, 0.791, 7.249, 2.986},
    {1, 4, 1, 1, 2, 2, 3, 1, 3, 2, 1, 3, 1, 1},
    {-1.685, -0.489, -0.103, -2.506, -1.607},
    {-0.171, -0.2245, -0.1304, -0.2785, -0.3967},
    {0.7164, 1.3444, 1.4517, 0.7204, 1.5445},
    {1.506, 0.156, 1.736, 0.67, 1.662},
    {-1.4579856475, 1.888076782, 1.616, -0.4117, -0.792, 0.758, 1.217},
    {-16.0205159149, -22.6580178006, -60.0090511389, -74.9434303817, -206.9392065168},
};
// The equation of state's own constants, which replace the R = 8.314472 J/(mol K) and
// M = 2.01588 g/mol printed with the published equation: R, M in kg/mol, Tc, and the reducing
// density held one unit in the last place below the double nearest 15.508 mol/dm3 * 2.016 g/mol.
const double R = 8.31446261815324, M = 0.002016, Tc = 33.145;
// Every delta is rho / rhoc, so this value must equal the library's reducing density to the bit,
// or every sameBits check below fails.
const double rhoc = std::nextafter(31.264128, 0.0);
using std::exp;
using std::pow;

// The partial derivatives of the residual sum with respect to delta (D) and tau (T), first and
// second order, and the first two tau derivatives of the ideal-gas part.
struct Derivatives {
    double rD = 0, rT = 0, rDD = 0, rTT = 0, rDT = 0, iT = 0, iTT = 0;
};

// Sums the 14 terms in index order in three groups: 0 to 6 are plain powers, 7 and 8 also carry
// exp(-delta), and 9 to 13 carry a Gaussian factor E. Every power is a separate pow call, so the
// bits the library must match come from this exact order of operations.
Derivatives straightforward(double delta, double tau) {
    Derivatives r;
    for (int i = 0; i < 7; ++i) {
        const double N = k.N[i], t = k.t[i], d = k.d[i];
        // pow(x, 0) is 1 for any x, so the d = 1 terms contribute N * tau^t to rD, even at zero
        // density.
        r.rD += N * d * pow(delta, d - 1) * pow(tau, t);
        r.rT += N * t * pow(delta, d) * pow(tau, t - 1);
        r.rDD += N * d * (d - 1) * pow(delta, d - 2) * pow(tau, t);
        r.rTT += N * t * (t - 1) * pow(delta, d) * pow(tau, t - 2);
        r.rDT += N * d * t * pow(delta, d - 1) * pow(tau, t - 1);
    }
    for (int i = 7; i < 9; ++i) {
        const double N = k.N[i], t = k.t[i], d = k.d[i];
        r.rD += N * pow(tau, t) * exp(-delta) * pow(delta, d - 1) * (d - delta);
        r.rT += N * t * pow(delta, d) * pow(tau, t - 1) * exp(-delta);
        r.rDD += N * pow(tau, t) * exp(-delta) * pow(delta, d - 2) * (d * (d - 1) - 2 * d * delta + pow(delta, 2));
        r.rTT += N * t * (t - 1) * pow(delta, d) * pow(tau, t - 2) * exp(-delta);
        r.rDT += N * t * pow(tau, t - 1) * exp(-delta) * pow(delta, d - 1) * (d - delta);
    }
    for (int i = 9; i < 14; ++i) {
        const int j = i - 9;
        const double N = k.N[i], t = k.t[i], d = k.d[i];
        const double phi = k.phi[j], beta = k.beta[j], gamma = k.gamma[j], D = k.D[j];
        // E is computed anew for each term. Its two squared offsets set how fast the term fades
        // away from delta = D and tau = gamma.
        const double E = exp(phi * pow(delta - D, 2) + beta * pow(tau - gamma, 2));
        r.rD += N * pow(delta, d - 1) * pow(tau, t) * E * (d + 2 * phi * delta * (delta - D));
        r.rT += N * pow(delta, d) * pow(tau, t - 1) * E * (t + 2 * beta * tau * (tau - gamma));
        r.rDD += N * pow(delta, d - 2) * pow(tau, t) * E *
                 (pow(d, 2) + d * (4 * phi * delta * (delta - D) - 1) +
                  2 * phi * pow(delta, 2) * (2 * phi * pow(delta - D, 2) + 1));
        r.rTT += N * pow(delta, d) * pow(tau, t - 2) * E *
                 (pow(t, 2) + t * (4 * beta * tau * (tau - gamma) - 1) +
                  2 * beta * pow(tau, 2) * (2 * beta * pow(tau - gamma, 2) + 1));
        r.rDT += N * pow(delta, d - 1) * pow(tau, t - 1) * E * (d + 2 * phi * delta * (delta - D)) *
                 (t + 2 * beta * tau * (tau - gamma));
    }
    double sT = 0, sTT = 0;
    for (int m = 0; m < 5; ++m) {
        // Only a[2] to a[6] enter the sum. In iT below, the literal 1.888076782 is k.a[1], the
        // linear tau coefficient, 1.5 / tau is the derivative of 1.5 ln tau, and k.a[0] has no
        // tau, so it drops out.
        const double a = k.a[m + 2], b = k.b[m], e = exp(b * tau);
        sT += a * b * e / (e - 1);
        // The tau derivative of b e / (e - 1) is -b^2 e / (e - 1)^2, which is why sTT is
        // subtracted in iTT.
        sTT += a * pow(b, 2) * e / pow(e - 1, 2);
    }
    r.iT = 1.888076782 + 1.5 / tau + sT;
    r.iTT = -1.5 / pow(tau, 2) - sTT;
    return r;
}

TEST(HydrogenEosIdentity, SharedComputationsMatchTermByTermFormulas) {
    StateSampler sampler(0x2545f4914f6cdd1dull);
    auto uniform = [&sampler](double lo, double hi) { return sampler.uniform(lo, hi); };
    for (int n = 0; n < 3000; ++n) {
        // Even n below 8 give density -1.5 and odd n give 0. Those iterations draw no density from
        // the sampler, so the later random states shift by one draw each.
        const double rho = n < 8 ? (n % 2 ? 0.0 : -1.5) : uniform(-5.0, 110.0);
        const double T = uniform(14.0, 1000.0);
        const double delta = rho / rhoc, tau = Tc / T;
        const Derivatives r = straightforward(delta, tau);
        const double p = rho * (R / M) * T * (1 + delta * r.rD);
        const double u = (R / M) * T * tau * (r.iT + r.rT);
        const double h = (R / M) * T * (1 + tau * (r.iT + r.rT) + delta * r.rD);
        const double cv = -pow(tau, 2) * (r.iTT + r.rTT) * R / M;
        // cp uses R / 2.016 rather than R / M, which puts it at a thousandth of cv's scale. This
        // is the 1000 factor that test_eos applies to cp.
        const double cp = (R / 2.016) * (pow(1 + delta * r.rD - delta * tau * r.rDT, 2) /
                                             (1 + 2 * delta * r.rD + pow(delta, 2) * r.rDD) -
                                         pow(tau, 2) * (r.iTT + r.rTT));
        ASSERT_TRUE(sameBits(hydrogenPressure(rho, T), p)) << rho << " " << T;
        ASSERT_TRUE(sameBits(hydrogenInternalEnergy(rho, T), u)) << rho << " " << T;
        ASSERT_TRUE(sameBits(hydrogenEnthalpy(rho, T), h)) << rho << " " << T;
        ASSERT_TRUE(sameBits(hydrogenIsochoricHeatCapacity(rho, T), cv)) << rho << " " << T;
        ASSERT_TRUE(sameBits(hydrogenIsobaricHeatCapacity(rho, T), cp)) << rho << " " << T;

        const double pTarget = uniform(0.0, 1e8), hTarget = uniform(-1e6, 8e6);
        // The pressure residual scales the difference after the subtraction, so 1e-5 * p - 1e-5 *
        // pTarget would not reproduce these bits.
        ASSERT_TRUE(sameBits(pressureResidual(rho, pTarget, T), 1e-5 * (p - pTarget)));
        // hTarget also serves as the energy target here, because any value tests the subtraction.
        ASSERT_TRUE(sameBits(internalEnergyResidual(T, hTarget, rho), u - hTarget));
        // Cached factors of a fixed temperature or a fixed density.
        ASSERT_TRUE(sameBits(pressureResidual(rho, pTarget, pressureTemperatureTerms(T)), 1e-5 * (p - pTarget)));
        ASSERT_TRUE(sameBits(internalEnergyResidual(T, hTarget, energyDensityTerms(rho)), u - hTarget));
        const double x[2] = {T, rho};
        double F[4];
        // F is not initialised, and only the two property entries are checked.
        pressureEnthalpyResidual(x, pTarget, hTarget, F);
        ASSERT_TRUE(sameBits(F[0], p - pTarget));
        ASSERT_TRUE(sameBits(F[1], h - hTarget));
    }
}

// The tables are a cache of run-time results. pow gets its operands through
// volatiles, so the run-time pow is what is called, not the compiler's folding.
double runTimeSquare(double x) {
    // Reading the operands through volatile stops the compiler from folding the pow call, so the
    // result comes from the run-time library that the table must equal.
    volatile double base = x, two = 2.0;
    return pow(base, two);
}

TEST(HydrogenEosIdentity, CompileTimeTablesHoldTheRunTimeValues) {
    // The compile-time table must equal a run-time evaluation at the same temperature in every
    // field.
    const PressureTemperatureTerms run = pressureTemperatureTerms(referenceTemperature);
    const PressureTemperatureTerms& table = referenceTemperatureTerms;
    EXPECT_TRUE(sameBits(table.T, run.T));
    EXPECT_TRUE(sameBits(table.tau, run.tau));
    for (int i = 0; i < eosTermCount; ++i) EXPECT_TRUE(sameBits(table.tauPowT[i], run.tauPowT[i])) << i;
    for (int j = 0; j < eosGaussianTerms; ++j) EXPECT_TRUE(sameBits(table.gaussianTau[j], run.gaussianTau[j])) << j;
    // In k.t the Gaussian terms follow the polynomial and exponential terms, so this offset
    // reaches the t of the first Gaussian term.
    const int firstGaussian = eosPolynomialTerms + eosExponentialTerms;
    for (int j = 0; j < eosGaussianTerms; ++j)
        EXPECT_TRUE(sameBits(eosCoefficientSquares.gaussianT[j], runTimeSquare(k.t[firstGaussian + j]))) << j;
    for (int m = 0; m < eosIdealGasTerms; ++m)
        EXPECT_TRUE(sameBits(eosCoefficientSquares.b[m], runTimeSquare(k.b[m]))) << m;
}

// Every residual evaluation of a solve, in order: (T, residual).
using Evaluations = std::vector<std::pair<double, double>>;

template <class Residual>
LevenbergMarquardtSolution recordedSolve(Residual residual, Evaluations& seen) {
    // Both solves begin at temperatureStartValue, so their logs of evaluations can be compared
    // step by step.
    return levenbergMarquardtSolve(
        [&](double T) {
            const double r = residual(T);
            seen.emplace_back(T, r);
            return r;
        },
        temperatureStartValue);
}

// temperatureFromInternalEnergy evaluates through the density factors it computes
// once. It must walk the same points with the same residuals as a solve on the
// plain residual, over reachable targets, far-off ones and non-finite inputs.
TEST(HydrogenEosIdentity, TemperatureSolveMatchesSolveOnPlainResidual) {
    StateSampler sampler(0x5deece66dull);
    auto uniform = [&sampler](double lo, double hi) { return sampler.uniform(lo, hi); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fixed inputs are a NaN energy, a NaN density, a zero density, a negative density, a very
    // negative target and a very large target.
    const double fixed[][2] = {{nan, 10.0}, {2e6, nan}, {3e6, 0.0}, {3e6, -1.5}, {-1e7, 20.0}, {1e9, 20.0}};
    for (int n = 0; n < 3000; ++n) {
        double u, rho;
        if (n < 6) {
            u = fixed[n][0];
            rho = fixed[n][1];
        } else {
            rho = uniform(-5.0, 110.0);
            // Three of every four draws take u from a real state, so a root exists. The fourth
            // draws u uniformly and may be out of reach.
            u = n % 4 ? hydrogenInternalEnergy(rho, uniform(14.0, 1000.0)) : uniform(-5e6, 2e7);
        }
        Evaluations plainSeen, cachedSeen;
        const LevenbergMarquardtSolution plain =
            recordedSolve([&](double T) { return internalEnergyResidual(T, u, rho); }, plainSeen);
        const EnergyDensityTerms terms = energyDensityTerms(rho);
        const LevenbergMarquardtSolution cached =
            recordedSolve([&](double T) { return internalEnergyResidual(T, u, terms); }, cachedSeen);

        // The cached density terms must not move a single iterate. The result, the counts, the
        // exit reason and every recorded temperature and residual must equal the plain solve's.
        ASSERT_TRUE(sameBits(temperatureFromInternalEnergy(u, rho), plain.x)) << u << " " << rho;
        ASSERT_TRUE(sameBits(cached.x, plain.x)) << u << " " << rho;
        ASSERT_EQ(cached.evaluations, plain.evaluations) << u << " " << rho;
        ASSERT_EQ(cached.iterations, plain.iterations) << u << " " << rho;
        ASSERT_EQ(cached.exit, plain.exit) << u << " " << rho;
        ASSERT_EQ(cachedSeen.size(), plainSeen.size());
        for (std::size_t e = 0; e < plainSeen.size(); ++e) {
            ASSERT_TRUE(sameBits(cachedSeen[e].first, plainSeen[e].first)) << u << " " << rho << " #" << e;
            ASSERT_TRUE(sameBits(cachedSeen[e].second, plainSeen[e].second)) << u << " " << rho << " #" << e;
        }
    }
}

}  // namespace
