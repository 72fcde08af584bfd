/*
 * Checks the hydrogen equation-of-state functions against reference states and rounded published
 * values, and pins down what they return at the edges: zero, negative, non-positive or NaN inputs
 * and non-finite targets. Each residual is tested as a difference between a computed property and
 * a target; the pressure residual is in bar, 1e-5 times the difference in pascals. Cached
 * temperature and density terms must reproduce the plain functions bit for bit, compared through
 * sameBits. A StateSampler with a fixed seed supplies the random states, so every run tests the
 * same points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "bit_identity.hpp"
#include "hydrogen/eos.hpp"
#include "reference_states.hpp"

using namespace hydrogen;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The tolerance is relative to the expected value's magnitude, so an expected value of zero leaves
// a tolerance of zero and only an exact match passes.
void expectRelative(double actual, double expected, double tolerance = referenceTolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected));
}

TEST(HydrogenEos, PropertiesAtReferenceStates) {
    for (const ReferenceState& s : referenceStates) {
        SCOPED_TRACE(::testing::Message() << "T=" << s.T << " rho=" << s.rho);
        expectRelative(hydrogenPressure(s.rho, s.T), s.p);
        expectRelative(hydrogenInternalEnergy(s.rho, s.T), s.u);
        expectRelative(hydrogenEnthalpy(s.rho, s.T), s.h);
        expectRelative(hydrogenIsochoricHeatCapacity(s.rho, s.T), s.cv);
        // The isobaric heat capacity is scaled by 1000 before the comparison, while cv is compared
        // as returned, so the two functions work in scales a factor of 1000 apart.
        expectRelative(1000.0 * hydrogenIsobaricHeatCapacity(s.rho, s.T), s.cp);
    }
}

// Targets a tenth below the reference values; the residual carries the
// property's own error scaled by the residual's unit.
TEST(HydrogenEos, ResidualsAtReferenceStates) {
    for (const ReferenceState& s : referenceStates) {
        SCOPED_TRACE(::testing::Message() << "T=" << s.T << " rho=" << s.rho);
        const double pTarget = 0.9 * s.p;
        const double uTarget = 0.9 * s.u;
        const double hTarget = 0.9 * s.h;
        // Both sides are in bar: a reference pressure of 70e6 Pa gives a target of 63e6 Pa and an
        // expected residual of 1e-5 * 7e6 = 70.
        EXPECT_NEAR(pressureResidual(s.rho, pTarget, s.T), 1e-5 * (s.p - pTarget), 1e-5 * referenceTolerance * s.p);
        // The energy residual takes temperature first and density last, the reverse of
        // pressureResidual's argument order.
        EXPECT_NEAR(internalEnergyResidual(s.T, uTarget, s.rho), s.u - uTarget, referenceTolerance * s.u);
        const double x[2] = {s.T, s.rho};
        // F starts as NaN so the checks on F[2] and F[3] show that the function writes zeros there
        // and does not leave them untouched.
        double F[4] = {nan, nan, nan, nan};
        // x holds temperature first and density second.
        pressureEnthalpyResidual(x, pTarget, hTarget, F);
        EXPECT_NEAR(F[0], s.p - pTarget, referenceTolerance * s.p);
        EXPECT_NEAR(F[1], s.h - hTarget, referenceTolerance * s.h);
        EXPECT_EQ(F[2], 0.0);
        EXPECT_EQ(F[3], 0.0);
        // referencePressureResidual takes no temperature, so it is checked only for states at
        // referenceTemperature.
        if (s.T == referenceTemperature) {
            EXPECT_NEAR(referencePressureResidual(s.rho, pTarget), 1e-5 * (s.p - pTarget),
                        1e-5 * referenceTolerance * s.p);
        }
    }
}

TEST(HydrogenEos, PublishedRoundedValues) {
    EXPECT_NEAR(hydrogenPressure(40.2, 288.15), 70.066e6, 0.001e6);
    EXPECT_NEAR(hydrogenInternalEnergy(40.2, 288.15), 2.4888e6, 0.0001e6);
    EXPECT_NEAR(hydrogenEnthalpy(40.2, 288.15), 4.2317e6, 0.0001e6);
    EXPECT_NEAR(hydrogenIsochoricHeatCapacity(40.2, 288.15), 10678.0, 1.0);
    EXPECT_NEAR(hydrogenIsobaricHeatCapacity(40.2, 288.15), 15.029, 0.001);
    EXPECT_NEAR(hydrogenPressure(10.0, 280.0), 12.457e6, 0.001e6);
}

// At zero density only the ideal-gas part remains: p = 0, h - u = RT/M, and u, h, cv
// are the limits of a vanishing density. cp divides 0 by 0 in the second density
// derivative and is NaN.
TEST(HydrogenEos, ZeroDensityGivesIdealGas) {
    // h - u equals p / rho, and at zero density that is the ideal-gas value R T / M.
    const double specificR = gasConstant / eosMolarMass;
    for (double T : {20.0, 120.0, 288.15, 1000.0}) {
        SCOPED_TRACE(T);
        EXPECT_EQ(hydrogenPressure(0.0, T), 0.0);
        const double u = hydrogenInternalEnergy(0.0, T);
        const double h = hydrogenEnthalpy(0.0, T);
        expectRelative(h - u, specificR * T, 1e-12);
        // A density of 1e-9 stands in for the limit, so the zero-density values must join on
        // smoothly rather than jump.
        expectRelative(u, hydrogenInternalEnergy(1e-9, T), 1e-9);
        expectRelative(h, hydrogenEnthalpy(1e-9, T), 1e-9);
        expectRelative(hydrogenIsochoricHeatCapacity(0.0, T), hydrogenIsochoricHeatCapacity(1e-9, T), 1e-9);
        EXPECT_TRUE(std::isnan(hydrogenIsobaricHeatCapacity(0.0, T)));
    }
}

TEST(HydrogenEos, PressureResidualInBar) {
    for (const ReferenceState& s : referenceStates) {
        const double p = hydrogenPressure(s.rho, s.T);
        // The function's own pressure as the target must give exactly zero. A target 1e5 Pa lower
        // gives +1 and a target 1e5 Pa higher gives -1, so the residual is positive when the
        // state's pressure exceeds the target.
        EXPECT_EQ(pressureResidual(s.rho, p, s.T), 0.0);
        EXPECT_NEAR(pressureResidual(s.rho, p - 1e5, s.T), 1.0, 1e-12);
        EXPECT_NEAR(pressureResidual(s.rho, p + 1e5, s.T), -1.0, 1e-12);
    }
}

TEST(HydrogenEos, ReferencePressureResidualEqualsResidualAt28815K) {
    // The densities include negatives and zero, and the targets include a negative one. sameBits
    // also tells +0 from -0 and requires any NaN results to carry the same bit pattern.
    for (double rho : {-3.0, 0.0, 0.5, 5.0, 20.4, 40.2, 80.0, 150.0}) {
        for (double p : {0.0, 1e5, 35e6, 70e6, -1e6}) {
            EXPECT_TRUE(sameBits(referencePressureResidual(rho, p), pressureResidual(rho, p, 288.15)))
                << rho << " " << p;
        }
    }
}

// The cached temperature and density factors must reproduce the plain evaluation
// bit for bit, including where the result is non-finite.
TEST(HydrogenEos, CachedTermsReproducePlainFunctions) {
    // Three of the cached factors at 288.15 K are pinned to exact doubles, so any change in how
    // they are computed shows up here.
    const PressureTemperatureTerms reference = pressureTemperatureTerms(288.15);
    EXPECT_TRUE(sameBits(reference.tau, 0.11502689571403785));
    EXPECT_TRUE(sameBits(reference.tauPowT[7], 0.022523825114200327));
    EXPECT_TRUE(sameBits(reference.tauPowT[8], 0.0587094501092066));

    StateSampler sampler(0x9e3779b97f4a7c15ull);
    auto uniform = [&sampler](double lo, double hi) { return sampler.uniform(lo, hi); };
    // 2000 states from the fixed seed, with densities down to -10, cover the range the solvers may
    // visit. ASSERT stops at the first mismatch instead of reporting every later state.
    for (int n = 0; n < 2000; ++n) {
        const double T = uniform(14.0, 1000.0);
        const PressureTemperatureTerms terms = pressureTemperatureTerms(T);
        const double rho = uniform(-10.0, 120.0);
        const double pTarget = uniform(0.0, 1e8);
        ASSERT_TRUE(sameBits(hydrogenPressure(rho, terms), hydrogenPressure(rho, T))) << rho << " " << T;
        ASSERT_TRUE(sameBits(pressureResidual(rho, pTarget, terms), pressureResidual(rho, pTarget, T)));
    }
    // Zero, negative, NaN, infinite and tiny temperatures, each paired with non-finite densities,
    // check that the cached path matches the plain one even where both give non-finite results.
    // EXPECT is used so every pair reports.
    for (double T : {0.0, -5.0, nan, inf, 1e-300, 33.145, 288.15}) {
        const PressureTemperatureTerms terms = pressureTemperatureTerms(T);
        for (double rho : {0.0, 10.0, -3.0, nan, inf}) {
            EXPECT_TRUE(sameBits(hydrogenPressure(rho, terms), hydrogenPressure(rho, T))) << rho << " " << T;
            // energyDensityTerms caches the density factors for the internal energy, in the same
            // way that pressureTemperatureTerms caches the temperature factors for the pressure.
            EXPECT_TRUE(sameBits(hydrogenInternalEnergy(energyDensityTerms(rho), T), hydrogenInternalEnergy(rho, T)))
                << rho << " " << T;
        }
    }
}

TEST(HydrogenEos, PressureEnthalpyResidualZeroEntriesAlwaysWritten) {
    // Each row is temperature, density, pressure target and enthalpy target. Each row holds a
    // non-finite value or a negative temperature, so at least one of F[0] and F[1] must come out
    // non-finite.
    const double cases[][4] = {
        {nan, 10.0, 1e7, 1e6}, {280.0, nan, 1e7, 1e6}, {inf, 10.0, 1e7, 1e6},
        {280.0, -inf, 1e7, 1e6}, {280.0, 10.0, nan, inf}, {-1.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const double x[2] = {c[0], c[1]};
        double F[4] = {nan, nan, nan, nan};
        pressureEnthalpyResidual(x, c[2], c[3], F);
        EXPECT_EQ(F[2], 0.0);
        EXPECT_EQ(F[3], 0.0);
        EXPECT_FALSE(std::isfinite(F[0]) && std::isfinite(F[1]));
    }
}

TEST(HydrogenEos, NonPositiveOrNaNTemperatureIsNonFinite) {
    // Each of these temperatures, zero, negative or NaN, must leave every property and residual
    // non-finite.
    for (double T : {0.0, -1.0, -300.0, nan}) {
        SCOPED_TRACE(T);
        EXPECT_FALSE(std::isfinite(hydrogenPressure(10.0, T)));
        EXPECT_FALSE(std::isfinite(hydrogenInternalEnergy(10.0, T)));
        EXPECT_FALSE(std::isfinite(hydrogenEnthalpy(10.0, T)));
        EXPECT_FALSE(std::isfinite(hydrogenIsochoricHeatCapacity(10.0, T)));
        EXPECT_FALSE(std::isfinite(hydrogenIsobaricHeatCapacity(10.0, T)));
        EXPECT_FALSE(std::isfinite(pressureResidual(10.0, 1e7, T)));
        EXPECT_FALSE(std::isfinite(internalEnergyResidual(T, 1e6, 10.0)));
    }
}

TEST(HydrogenEos, NonFiniteTargetsGiveNonFiniteResiduals) {
    // Each residual subtracts its target, so a NaN or infinite target carries straight through to
    // the result.
    for (double target : {nan, inf, -inf}) {
        EXPECT_FALSE(std::isfinite(pressureResidual(10.0, target, 280.0)));
        EXPECT_FALSE(std::isfinite(referencePressureResidual(10.0, target)));
        EXPECT_FALSE(std::isfinite(internalEnergyResidual(280.0, target, 10.0)));
    }
}

// The solvers try negative densities: they evaluate to finite values.
TEST(HydrogenEos, NegativeDensityIsFinite) {
    for (double rho : {-0.5, -20.0}) {
        EXPECT_TRUE(std::isfinite(hydrogenPressure(rho, 280.0)));
        EXPECT_TRUE(std::isfinite(hydrogenEnthalpy(rho, 280.0)));
        EXPECT_TRUE(std::isfinite(hydrogenInternalEnergy(rho, 280.0)));
    }
}

}  // namespace
