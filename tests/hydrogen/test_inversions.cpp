// Inversions of the equation of state against independently computed states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"
#include "hydrogen/levenberg_marquardt.hpp"
#include "reference_states.hpp"
#include "tests/common/counting_new.hpp"

using namespace hydrogen;

using testalloc::allocations;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

void expectRelative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected));
}

// The solves the inversions make, with their evaluation counts.
LevenbergMarquardtSolution densitySolve(double p, double T) {
    return levenbergMarquardtSolve([=](double rho) { return pressureResidual(rho, p, T); },
                                   densityStartValue);
}

LevenbergMarquardtSolution temperatureSolve(double u, double rho) {
    return levenbergMarquardtSolve(
        [=](double T) { return internalEnergyResidual(T, u, rho); }, temperatureStartValue);
}

LevenbergMarquardtSolution2D pressureEnthalpySolve(double p, double h) {
    return levenbergMarquardtSolve2D(
        [=](const double x[2], double F[4]) { pressureEnthalpyResidual(x, p, h, F); },
        Vector2{pressureEnthalpyStartValue.T, pressureEnthalpyStartValue.rho});
}

TEST(Inversions, AgreeWithReferenceStates) {
    for (const ReferenceState& s : referenceStates) {
        SCOPED_TRACE(::testing::Message() << "T=" << s.T << " rho=" << s.rho);
        expectRelative(densityFromPressure(s.p, s.T), s.rho, 1e-9);
        expectRelative(temperatureFromInternalEnergy(s.u, s.rho), s.T, 1e-9);
        if (s.T == referenceTemperature) expectRelative(referenceDensity(s.p), s.rho, 1e-9);
    }
}

TEST(Inversions, DensityFromPressure) {
    EXPECT_NEAR(densityFromPressure(70e6, 288.15), 40.175, 5e-4);
    // Ordinary refuelling states end on the gradient test within a few steps.
    for (double T : {233.15, 288.15, 353.15})
        for (double p : {1e6, 35e6, 87.5e6}) {
            const LevenbergMarquardtSolution s = densitySolve(p, T);
            EXPECT_EQ(s.exit, LevenbergMarquardtExit::gradientSmall);
            EXPECT_LE(s.evaluations, 20);
            EXPECT_EQ(densityFromPressure(p, T), s.x);
            expectRelative(hydrogenPressure(s.x, T), p, 1e-10);
        }
    // Zero pressure: a tiny density, not exactly zero.
    const double rho0 = densityFromPressure(0.0, 300.0);
    EXPECT_NE(rho0, 0.0);
    EXPECT_LT(std::fabs(rho0), 1e-9);
    // The reference density is the density at 288.15 K.
    for (double p : {1e6, 35e6, 70e6, 87.5e6})
        expectRelative(referenceDensity(p), densityFromPressure(p, referenceTemperature), 1e-12);
}

TEST(Inversions, StartValueThatAlreadySolves) {
    for (double T : {250.0, 288.15, 320.0}) {
        const LevenbergMarquardtSolution s = densitySolve(hydrogenPressure(20.4, T), T);
        EXPECT_EQ(s.x, 20.4);
        EXPECT_EQ(s.evaluations, 2);
        EXPECT_EQ(densityFromPressure(hydrogenPressure(20.4, T), T), 20.4);
    }
    EXPECT_EQ(referenceDensity(hydrogenPressure(20.4, 288.15)), 20.4);
    const LevenbergMarquardtSolution2D s =
        pressureEnthalpySolve(hydrogenPressure(10.0, 280.0), hydrogenEnthalpy(10.0, 280.0));
    EXPECT_EQ(s.x[0], 280.0);
    EXPECT_EQ(s.x[1], 10.0);
    EXPECT_EQ(s.evaluations, 3);
}

TEST(Inversions, TemperatureFromInternalEnergyRoundTrip) {
    for (double rho : {0.5, 10.0, 40.0, 70.0})
        for (double T : {150.0, 233.15, 300.0, 400.0}) {
            const LevenbergMarquardtSolution s = temperatureSolve(hydrogenInternalEnergy(rho, T), rho);
            EXPECT_EQ(s.exit, LevenbergMarquardtExit::gradientSmall);
            expectRelative(s.x, T, 1e-9);
        }
}

TEST(Inversions, NonFiniteTargets) {
    struct Case {
        double p, T;
        int evaluations;
    } cases[] = {{nan, 300.0, 4}, {35e6, nan, 4}, {inf, 300.0, 3}, {-inf, 300.0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p=" << c.p << " T=" << c.T);
        const LevenbergMarquardtSolution s = densitySolve(c.p, c.T);
        EXPECT_EQ(s.x, 20.4);
        EXPECT_EQ(s.evaluations, c.evaluations);
        EXPECT_EQ(densityFromPressure(c.p, c.T), 20.4);
    }
    EXPECT_EQ(referenceDensity(nan), 20.4);
    EXPECT_EQ(referenceDensity(inf), 20.4);
    const LevenbergMarquardtSolution s = temperatureSolve(nan, 10.0);
    EXPECT_EQ(s.x, 270.0);
    EXPECT_EQ(s.evaluations, 4);
    EXPECT_EQ(temperatureFromInternalEnergy(nan, 10.0), 270.0);
    EXPECT_EQ(temperatureFromInternalEnergy(2e6, nan), 270.0);
}

TEST(Inversions, AllocateNothing) {
    const long before = allocations.load();
    const double sink = densityFromPressure(35e6, 300.0) + referenceDensity(70e6) +
                  temperatureFromInternalEnergy(3e6, 20.0) +
                  stateFromPressureEnthalpy(35e6, 4e6).T + densityFromPressure(nan, 300.0);
    EXPECT_EQ(allocations.load(), before);
    EXPECT_TRUE(std::isfinite(sink));
}

TEST(StateFromPressureEnthalpy, RoundTrips) {
    const TemperatureDensity states[] = {
        {300.0, 1.0}, {288.15, 40.2}, {250.0, 20.0}, {350.0, 5.0}, {80.0, 30.0}};
    for (const TemperatureDensity& x : states) {
        SCOPED_TRACE(::testing::Message() << "T=" << x.T << " rho=" << x.rho);
        const double p = hydrogenPressure(x.rho, x.T), h = hydrogenEnthalpy(x.rho, x.T);
        const LevenbergMarquardtSolution2D s = pressureEnthalpySolve(p, h);
        EXPECT_EQ(s.exit, LevenbergMarquardtExit::gradientSmall);
        expectRelative(s.x[0], x.T, 1e-8);
        expectRelative(s.x[1], x.rho, 1e-8);
        const TemperatureDensity y = stateFromPressureEnthalpy(p, h);
        EXPECT_EQ(y.T, s.x[0]);
        EXPECT_EQ(y.rho, s.x[1]);
    }
    for (const ReferenceState& r : referenceStates) {
        if (r.T < 150.0) continue;  // the gas states of the refuelling range
        SCOPED_TRACE(::testing::Message() << "T=" << r.T << " rho=" << r.rho);
        const TemperatureDensity y = stateFromPressureEnthalpy(r.p, r.h);
        expectRelative(y.T, r.T, 1e-8);
        expectRelative(y.rho, r.rho, 1e-8);
    }
}

// dnrm2 inside the QR and in the step test must let a non-finite target end on the
// step test with the start point.
TEST(StateFromPressureEnthalpy, NonFiniteTargetsReturnTheStart) {
    const double h = hydrogenEnthalpy(10.0, 280.0), p = hydrogenPressure(10.0, 280.0);
    const double targets[][2] = {{nan, h}, {p, nan}, {inf, h}, {p, inf}, {-inf, h}, {nan, inf}};
    for (const auto& t : targets) {
        SCOPED_TRACE(::testing::Message() << "p=" << t[0] << " h=" << t[1]);
        const LevenbergMarquardtSolution2D s = pressureEnthalpySolve(t[0], t[1]);
        EXPECT_EQ(s.x[0], 280.0);
        EXPECT_EQ(s.x[1], 10.0);
        EXPECT_EQ(s.evaluations, 4);
        const TemperatureDensity y = stateFromPressureEnthalpy(t[0], t[1]);
        EXPECT_EQ(y.T, 280.0);
        EXPECT_EQ(y.rho, 10.0);
    }
}

}  // namespace
