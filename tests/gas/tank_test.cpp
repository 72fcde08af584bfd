// Vehicle-tank balance block Gorvash.
#include <gtest/gtest.h>

#include <cmath>

#include "hydrogen/eos.hpp"
#include "tests/gas/gas_reference.hpp"

using namespace gastest;

namespace {

// Inlet state A and B are two reference states with far apart enthalpies; the
// tank starts at the storage reference state.
const ReferenceState& stateA = reference[2];
const ReferenceState& stateB = reference[1];
const ReferenceState& tank = reference[4];

// Inputs: TA, TB, pB, pA, s, f, dt, p0, pNom, T0, V, mdotIn, q.
struct GorvashIn {
    double TA = stateA.T, TB = stateB.T, pB = stateB.p, pA = stateA.p, s = 0.0, f = 0.0, dt = 1.0,
           p0 = tank.p, pNom = 70e6, T0 = tank.T, V = 0.1, mdotIn = 0.05, q = 300.0;
    std::vector<double> row() const { return {TA, TB, pB, pA, s, f, dt, p0, pNom, T0, V, mdotIn, q}; }
};
enum GorvashOut { gP1, gT1, gRho1, gSoc };

// End internal energy of the explicit step from the reference tank state.
double expectedEnergy(const GorvashIn& in, double hIn, double mdot) {
    const double m = in.V * tank.rho;
    return (in.dt / m) * ((hIn - tank.u) * mdot - in.q) + tank.u;
}

TEST(Gorvash, InletStateSelection) {
    Block gorvash("Gorvash");
    struct Case {
        double s;
        bool selectsA;
    };
    const Case cases[] = {
        {16.0, true}, {-1.0, true}, {-Inf, true}, {16.000000000000004, false}, {NaN, false}, {1e9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        GorvashIn in;
        in.s = c.s;
        const auto y = gorvash(in.row());
        const double hIn = c.selectsA ? stateA.h : stateB.h;
        EXPECT_TRUE(near(hydrogen::hydrogenInternalEnergy(y[gRho1], y[gT1]), expectedEnergy(in, hIn, in.mdotIn), 1e-8));
        // Mass conservation to rounding, and the output state is consistent.
        EXPECT_NEAR(y[gRho1] * in.V, in.V * tank.rho + in.dt * in.mdotIn, 1e-8 * tank.rho);
        EXPECT_EQ(y[gP1], hydrogen::hydrogenPressure(y[gRho1], y[gT1]));
    }
}

TEST(Gorvash, InletPressureFloorOfStateB) {
    Block gorvash("Gorvash");
    GorvashIn in;
    in.s = 20.0;
    in.pB = 100000.0;
    const auto floor = gorvash(in.row());
    for (const double pB : {0.0, -3.0, 99999.0, -Inf}) {
        SCOPED_TRACE(pB);
        in.pB = pB;
        EXPECT_EQ(gorvash(in.row()), floor);
    }
    // A NaN pressure of state B is not floored: its density stays at the start value.
    in.pB = NaN;
    const auto y = gorvash(in.row());
    EXPECT_TRUE(near(hydrogen::hydrogenInternalEnergy(y[gRho1], y[gT1]),
                     expectedEnergy(in, hydrogen::hydrogenEnthalpy(20.4, stateB.T), in.mdotIn), 1e-8));
    // The floor does not touch state A.
    in = GorvashIn{};
    in.pA = 0.0;
    const auto a = gorvash(in.row());
    in.pA = 100000.0;
    EXPECT_NE(gorvash(in.row()), a);
}

TEST(Gorvash, StopFlag) {
    Block gorvash("Gorvash");
    // f = 1 stops the inflow whatever mdotIn holds: only the heat flow acts.
    for (const double s : {0.0, 20.0}) {
        GorvashIn in;
        in.s = s;
        in.f = 1.0;
        in.mdotIn = 1e3;
        const auto y = gorvash(in.row());
        EXPECT_TRUE(near(y[gRho1], tank.rho, 1e-8));
        EXPECT_TRUE(near(hydrogen::hydrogenInternalEnergy(y[gRho1], y[gT1]), expectedEnergy(in, 0.0, 0.0), 1e-8));
        // And without heat flow the start state comes back.
        in.q = 0.0;
        const auto still = gorvash(in.row());
        EXPECT_TRUE(near(still[gP1], tank.p, 1e-8));
        EXPECT_TRUE(near(still[gT1], tank.T, 1e-8));
    }
    // Any other flag lets the inflow in.
    for (const double f : {0.0, 2.0, NaN, -1.0}) {
        SCOPED_TRACE(f);
        GorvashIn open;
        open.f = f;
        const auto y = gorvash(open.row());
        EXPECT_NEAR(y[gRho1] * open.V, open.V * tank.rho + open.dt * open.mdotIn, 1e-8 * tank.rho);
    }
    // A non-finite inlet enthalpy times the stopped inflow is NaN.
    GorvashIn in;
    in.f = 1.0;
    in.TA = 0.0;
    EXPECT_EQ(gorvash(in.row())[gT1], 270.0);
}

TEST(Gorvash, StateOfChargeAtTheStartOfTheStep) {
    Block gorvash("Gorvash");
    GorvashIn in;
    in.p0 = 70e6, in.T0 = 288.15, in.pNom = 70e6;
    const double soc = gorvash(in.row())[gSoc];
    EXPECT_NEAR(soc, 100.0, 1e-7);
    // Independent of the flow and the step length.
    in.mdotIn = 0.5, in.dt = 3.0, in.s = 20.0;
    EXPECT_EQ(gorvash(in.row())[gSoc], soc);
    // Away from 288.15 K the reference density stays the one at p_nom and 288.15 K.
    for (const ReferenceState& s : reference) {
        SCOPED_TRACE(s.T);
        GorvashIn at;
        at.p0 = s.p, at.T0 = s.T, at.pNom = storageState.p;
        EXPECT_TRUE(near(gorvash(at.row())[gSoc], 100.0 * s.rho / storageState.rho, 1e-8));
    }
}

TEST(Gorvash, ZeroVolumeIsNotGuarded) {
    Block gorvash("Gorvash");
    GorvashIn in;
    in.V = 0.0;
    const auto y = gorvash(in.row());
    EXPECT_EQ(y[gRho1], Inf);
    EXPECT_EQ(y[gT1], 270.0);
    EXPECT_FALSE(std::isfinite(y[gP1]));
    EXPECT_TRUE(std::isfinite(y[gSoc]));
}

}  // namespace
