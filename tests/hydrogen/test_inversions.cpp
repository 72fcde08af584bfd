// Inversions of the equation of state against independently computed states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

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

// ---------------------------------------------------------- the evaluation bound

// One residual call as the test sees it.
struct ResidualCall {
    Vector2 x;
    double sumOfSquares;
    bool finite;
};

// A solve read back from its residual calls by the rules of the solver's description:
// the start, one forward difference per variable (and a backward one when it is not
// finite), then trials; a trial is accepted when it is finite with a strictly smaller
// sum of squares, and its differences follow. The stopping test runs after the start
// and after each trial with its differences, on the number of calls made so far.
struct ReadBack {
    std::vector<int> testedAt;
    Vector2 lastAccepted;
};

ReadBack readBack(const std::vector<ResidualCall>& calls, int variables) {
    std::size_t i = 0;
    auto differencesFormed = [&] {
        for (int j = 0; j < variables; ++j) {
            if (!calls.at(i++).finite && !calls.at(i++).finite) return false;
        }
        return true;
    };
    ReadBack out{{}, calls.at(0).x};
    double S = calls.at(i++).sumOfSquares;
    differencesFormed();
    out.testedAt.push_back(static_cast<int>(i));
    while (i < calls.size()) {
        const ResidualCall& trial = calls[i++];
        if (trial.finite && trial.sumOfSquares < S) {
            S = trial.sumOfSquares;
            if (!differencesFormed()) break;
            out.lastAccepted = trial.x;
        }
        out.testedAt.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(i, calls.size());
    return out;
}

// Solves that no other test ends: the limit of 200 residual calls per solved variable
// stops them, once the count exceeds 199 (one variable) or 399 (two). Each input is
// chosen so that a test falls at exactly the limit (and goes on) and the next one
// just past it: one call more or less allowed would end the solve elsewhere. The
// states are liquid (20 K at 13.8 MPa; an internal energy no state at 59 kg/m3
// reaches) and a zero enthalpy at 14 MPa, all of them values a block input can carry.
TEST(Inversions, EvaluationBoundEndsTheSolveWhereItStops) {
    auto expectEndsAtTheBound = [](const ReadBack& r, int limit) {
        ASSERT_GE(r.testedAt.size(), 2u);
        EXPECT_EQ(r.testedAt.back(), limit + 1);
        EXPECT_EQ(r.testedAt[r.testedAt.size() - 2], limit);
    };
    auto oneVariable = [](double (*residual)(double, double, double), double a, double b,
                          double start, std::vector<ResidualCall>& calls) {
        return levenbergMarquardtSolve(
            [&](double x) {
                const double r = residual(x, a, b);
                calls.push_back({{x, 0.0}, r * r, std::isfinite(r)});
                return r;
            },
            start);
    };
    {
        SCOPED_TRACE("density at 13.8 MPa, 20 K");
        std::vector<ResidualCall> calls;
        const LevenbergMarquardtSolution s =
            oneVariable(pressureResidual, 13.8e6, 20.0, densityStartValue, calls);
        const ReadBack r = readBack(calls, 1);
        expectEndsAtTheBound(r, 199);
        EXPECT_EQ(s.exit, LevenbergMarquardtExit::limitExceeded);
        EXPECT_EQ(s.x, r.lastAccepted[0]);
        EXPECT_EQ(densityFromPressure(13.8e6, 20.0), r.lastAccepted[0]);
    }
    {
        SCOPED_TRACE("temperature at -1.27 MJ/kg, 59 kg/m3");
        std::vector<ResidualCall> calls;
        const LevenbergMarquardtSolution s =
            oneVariable(internalEnergyResidual, -1.27e6, 59.0, temperatureStartValue, calls);
        const ReadBack r = readBack(calls, 1);
        expectEndsAtTheBound(r, 199);
        EXPECT_EQ(s.exit, LevenbergMarquardtExit::limitExceeded);
        EXPECT_EQ(s.x, r.lastAccepted[0]);
        EXPECT_EQ(temperatureFromInternalEnergy(-1.27e6, 59.0), r.lastAccepted[0]);
    }
    {
        SCOPED_TRACE("state at 14 MPa, 0 J/kg");
        std::vector<ResidualCall> calls;
        const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(
            [&](const double x[2], double F[4]) {
                pressureEnthalpyResidual(x, 14e6, 0.0, F);
                const double S = F[0] * F[0] + F[1] * F[1] + F[2] * F[2] + F[3] * F[3];
                calls.push_back({{x[0], x[1]}, S,
                                 std::isfinite(F[0]) && std::isfinite(F[1]) &&
                                     std::isfinite(F[2]) && std::isfinite(F[3])});
            },
            Vector2{pressureEnthalpyStartValue.T, pressureEnthalpyStartValue.rho});
        const ReadBack r = readBack(calls, 2);
        expectEndsAtTheBound(r, 399);
        EXPECT_EQ(s.exit, LevenbergMarquardtExit::limitExceeded);
        EXPECT_EQ(s.x, r.lastAccepted);
        const TemperatureDensity y = stateFromPressureEnthalpy(14e6, 0.0);
        EXPECT_EQ(y.T, r.lastAccepted[0]);
        EXPECT_EQ(y.rho, r.lastAccepted[1]);
    }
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
