// Storage vessel blocks driven through the stand-in host: energy content
// (Istrane, Kestrin) and the balances of Fennick and Halvetro.
#include <gtest/gtest.h>

#include <cmath>

#include "hydrogen/eos.hpp"
#include "tests/gas/gas_reference.hpp"

using namespace gastest;

namespace {

constexpr double tight = 1e-8;  // inversions converge far below this

// ---------------------------------------------------------------- Istrane, Kestrin

TEST(StorageContent, ReferenceStatesGiveTheirEnergiesAndMass) {
    Block istrane("Istrane");
    Block kestrin("Kestrin");
    const double V = 1.5;
    for (const ReferenceState& s : reference) {
        SCOPED_TRACE(s.T);
        // Nominal pressure of the 288.15 K state: its density is the reference one.
        const auto y = istrane({s.T, s.p, V, storageState.p});
        EXPECT_TRUE(near(y[0], s.h, tight));
        EXPECT_TRUE(near(y[1], s.u, tight));
        EXPECT_TRUE(near(y[2], V * s.rho, tight));
        EXPECT_TRUE(near(y[3], 100.0 * s.rho / storageState.rho, tight));
        // Same state, energies exchanged, same bits.
        const auto k = kestrin({s.T, s.p, V});
        EXPECT_EQ(k[0], y[1]);
        EXPECT_EQ(k[1], y[0]);
        EXPECT_EQ(k[2], y[2]);
    }
}

TEST(StorageContent, StateOfCharge) {
    Block istrane("Istrane");
    // At the nominal pressure and 288.15 K both densities solve one equation.
    auto y = istrane({288.15, 70e6, 1.0, 70e6});
    EXPECT_NEAR(y[3], 100.0, 1e-9);
    EXPECT_NEAR(y[2], 40.175, 5e-4);  // kg in 1 m3 at 70 MPa
    // A reference state at its own pressure as nominal pressure.
    y = istrane({storageState.T, storageState.p, 1.0, storageState.p});
    EXPECT_NEAR(y[3], 100.0, 1e-9);
    // Half the reference density is half charged.
    const double pHalf = hydrogen::hydrogenPressure(storageState.rho / 2, 288.15);
    y = istrane({288.15, pHalf, 1.0, storageState.p});
    EXPECT_NEAR(y[3], 50.0, 1e-6);
    // Away from 288.15 K the reference density stays at 288.15 K.
    const double rhoRef = densityByBisection(70e6, 288.15, 0.0, 100.0);
    for (const double T : {233.15, 320.0}) {
        SCOPED_TRACE(T);
        y = istrane({T, 35e6, 1.0, 70e6});
        EXPECT_TRUE(near(y[3], 100.0 * densityByBisection(35e6, T, 0.0, 100.0) / rhoRef, tight));
    }
}

TEST(StorageContent, StartValueThatAlreadySolvesGivesItExactly) {
    Block istrane("Istrane");
    const double p = hydrogen::hydrogenPressure(20.4, 300.0);
    const auto y = istrane({300.0, p, 1.0, 70e6});
    EXPECT_EQ(y[2], 20.4);
    EXPECT_EQ(y[1], hydrogen::hydrogenInternalEnergy(20.4, 300.0));
    EXPECT_EQ(y[0], hydrogen::hydrogenEnthalpy(20.4, 300.0));
}

TEST(StorageContent, UnguardedInputsFlowThroughTheArithmetic) {
    Block istrane("Istrane");
    const auto base = istrane({250.0, 30e6, 1.0, 70e6});
    // V = 0: zero mass; energies and state of charge do not depend on V.
    auto y = istrane({250.0, 30e6, 0.0, 70e6});
    EXPECT_EQ(y[2], 0.0);
    EXPECT_EQ(y[0], base[0]);
    EXPECT_EQ(y[1], base[1]);
    EXPECT_EQ(y[3], base[3]);
    // A negative volume gives a negative mass.
    y = istrane({250.0, 30e6, -1.0, 70e6});
    EXPECT_EQ(y[2], -base[2]);
    // p_nom = 0: the reference density is tiny but not zero, the division is not guarded.
    y = istrane({250.0, 30e6, 1.0, 0.0});
    EXPECT_GT(y[3], 1e12);
    // T = 0: tau is infinite and the energies are not finite.
    y = istrane({0.0, 30e6, 1.0, 70e6});
    EXPECT_FALSE(std::isfinite(y[0]));
    EXPECT_FALSE(std::isfinite(y[1]));
    // NaN pressure: the density solve returns its start value.
    y = istrane({250.0, NaN, 1.0, 70e6});
    EXPECT_EQ(y[2], 20.4);
}

// ---------------------------------------------------------------- Fennick

// Inputs: mdotOut, V, T0, p0, dt, q, hIn, mdotIn, a, b, pNom, e.
struct FennickIn {
    double mdotOut = 0.05, V = 0.1, T0 = storageState.T, p0 = storageState.p, dt = 1.0, q = 200.0,
           hIn = 4.0e6, mdotIn = 0.08, a = 1.0, b = 1.0, pNom = 70e6, e = 1.0;
    std::vector<double> row() const { return {mdotOut, V, T0, p0, dt, q, hIn, mdotIn, a, b, pNom, e}; }
};
enum FennickOut { fP1, fT1, fSoc, fRho1, fMass };

TEST(Fennick, ModeSelection) {
    Block fennick("Fennick");
    struct Case {
        double a, b;
        bool charging;
    };
    const Case cases[] = {
        {5.0, 5.0, true},   {0.0, -0.0, true},  {5.0, std::nextafter(5.0, 6.0), false},
        {NaN, 1.0, false},  {1.0, NaN, false},  {NaN, NaN, false},
        {Inf, Inf, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        FennickIn in;
        in.a = c.a;
        in.b = c.b;
        const auto y = fennick(in.row());
        const double m0 = y[fMass];
        EXPECT_TRUE(near(m0, in.V * storageState.rho, tight));
        // Mass conservation to rounding, in the branch the mode selects.
        const double expected = c.charging ? m0 + in.dt * in.mdotIn : m0 - in.dt * in.mdotOut;
        EXPECT_NEAR(y[fRho1] * in.V, expected, 1e-14 * m0);
    }
}

TEST(Fennick, EnergyBalanceHoldsForTheOutputState) {
    Block fennick("Fennick");
    for (const ReferenceState& s : {storageState, reference[1]}) {
        for (const bool charging : {true, false}) {
            SCOPED_TRACE(testing::Message() << s.T << (charging ? " K, charging" : " K, discharging"));
            FennickIn in;
            in.T0 = s.T, in.p0 = s.p, in.pNom = storageState.p;
            in.b = charging ? in.a : in.a + 1.0;
            const auto y = fennick(in.row());
            const double m = in.V * s.rho;
            const double u1 = charging ? (in.dt / m) * ((in.hIn - s.u) * in.mdotIn - in.q) + s.u
                                       : (in.dt / m) * (in.mdotOut * (s.u - s.h) - in.q) + s.u;
            EXPECT_TRUE(near(hydrogen::hydrogenInternalEnergy(y[fRho1], y[fT1]), u1, tight));
            EXPECT_EQ(y[fP1], hydrogen::hydrogenPressure(y[fRho1], y[fT1]));
            // Output 4 is the start mass in both modes, not the updated one.
            EXPECT_TRUE(near(y[fMass], m, tight));
            EXPECT_NE(y[fMass], y[fRho1] * in.V);
            // The state of charge refers to the density at p_nom and 288.15 K.
            EXPECT_TRUE(near(y[fSoc], 100.0 * y[fRho1] / storageState.rho, tight));
        }
    }
}

TEST(Fennick, StandingStillReproducesTheStartState) {
    Block fennick("Fennick");
    const ReferenceState& s = reference[1];
    struct Case {
        const char* what;
        FennickIn in;
    };
    std::vector<Case> cases;
    {
        FennickIn in;  // charging with the inflow disabled, any finite inlet enthalpy
        in.e = 0.0, in.q = 0.0, in.hIn = -1e9, in.mdotIn = 1e3;
        cases.push_back({"charging, e = 0", in});
        in.e = -0.0;
        cases.push_back({"charging, e = -0", in});
    }
    {
        FennickIn in;  // discharging without outflow
        in.b = 2.0, in.mdotOut = 0.0, in.q = 0.0;
        cases.push_back({"discharging, no flow", in});
    }
    for (const double b : {1.0, 2.0}) {
        FennickIn in;  // either mode with dt = 0
        in.b = b, in.dt = 0.0;
        cases.push_back({"dt = 0", in});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.in.T0 = s.T;
        c.in.p0 = s.p;
        const auto y = fennick(c.in.row());
        EXPECT_TRUE(near(y[fP1], s.p, tight));
        EXPECT_TRUE(near(y[fT1], s.T, tight));
        EXPECT_TRUE(near(y[fRho1], s.rho, tight));
    }
}

TEST(Fennick, InflowFlagAndHeatFlow) {
    Block fennick("Fennick");
    FennickIn in;
    in.e = NaN;  // only 0.0 suppresses the inflow
    auto y = fennick(in.row());
    EXPECT_NEAR(y[fRho1] * in.V, y[fMass] + in.dt * in.mdotIn, 1e-14 * y[fMass]);
    // A non-finite inlet enthalpy times a suppressed inflow is NaN.
    in.e = 0.0;
    in.hIn = Inf;
    y = fennick(in.row());
    EXPECT_EQ(y[fT1], 270.0);  // the temperature solve accepts no trial point
    // Heat loss without flow lowers temperature and pressure at constant density; a heat gain raises them.
    FennickIn still;
    still.e = 0.0;
    still.q = 0.0;
    const auto y0 = fennick(still.row());
    for (const double q : {5000.0, -5000.0}) {
        still.q = q;
        y = fennick(still.row());
        EXPECT_EQ(y[fRho1], y0[fRho1]);
        EXPECT_EQ(y[fT1] < y0[fT1], q > 0);
        EXPECT_EQ(y[fP1] < y0[fP1], q > 0);
    }
}

TEST(Fennick, StateOfChargeAtTheEndOfTheStep) {
    Block fennick("Fennick");
    FennickIn in;
    in.T0 = 288.15, in.p0 = 70e6, in.pNom = 70e6, in.dt = 0.0;
    EXPECT_NEAR(fennick(in.row())[fSoc], 100.0, 1e-7);
    in.dt = 1.0;
    in.b = 2.0;  // discharging lowers it within the same call
    EXPECT_LT(fennick(in.row())[fSoc], 100.0);
}

TEST(Fennick, ZeroVolumeIsNotGuarded) {
    Block fennick("Fennick");
    FennickIn in;
    in.V = 0.0;
    const auto y = fennick(in.row());
    EXPECT_EQ(y[fMass], 0.0);
    EXPECT_FALSE(std::isfinite(y[fRho1]));
    EXPECT_EQ(y[fT1], 270.0);
    EXPECT_FALSE(std::isfinite(y[fP1]));
    EXPECT_FALSE(std::isfinite(y[fSoc]));
}

// ---------------------------------------------------------------- Halvetro

// Inputs: mdotOut, h0, u0, m0, dt, V, q, pNom.
struct HalvetroIn {
    double mdotOut = 0.05, h0 = storageState.h, u0 = storageState.u, m0 = 0.1 * storageState.rho, dt = 1.0,
           V = 0.1, q = 200.0, pNom = storageState.p;
    std::vector<double> row() const { return {mdotOut, h0, u0, m0, dt, V, q, pNom}; }
};
enum HalvetroOut { hP1, hT1, hRho1, hSoc };

TEST(Halvetro, BalancesHoldForTheOutputState) {
    Block halvetro("Halvetro");
    for (const double mdotOut : {0.05, -0.05, 0.0}) {
        for (const double q : {200.0, -200.0, 0.0}) {
            SCOPED_TRACE(testing::Message() << mdotOut << ", " << q);
            HalvetroIn in;
            in.mdotOut = mdotOut;
            in.q = q;
            const auto y = halvetro(in.row());
            EXPECT_NEAR(y[hRho1] * in.V, in.m0 - in.dt * in.mdotOut, 1e-14 * in.m0);
            const double u1 = in.u0 + (in.mdotOut * (in.u0 - in.h0) - in.q) * (in.dt / in.m0);
            EXPECT_TRUE(near(hydrogen::hydrogenInternalEnergy(y[hRho1], y[hT1]), u1, tight));
            EXPECT_EQ(y[hP1], hydrogen::hydrogenPressure(y[hRho1], y[hT1]));
        }
    }
}

TEST(Halvetro, StandingStillReproducesTheStartState) {
    Block halvetro("Halvetro");
    for (const ReferenceState& s : reference) {
        SCOPED_TRACE(s.T);
        for (const bool zeroStep : {false, true}) {
            HalvetroIn in;
            in.h0 = s.h, in.u0 = s.u, in.V = 2.0, in.m0 = 2.0 * s.rho;
            if (zeroStep) {
                in.dt = 0.0;
            } else {
                in.mdotOut = 0.0, in.q = 0.0;
                in.h0 = 1e12;  // no effect without flow
            }
            const auto y = halvetro(in.row());
            EXPECT_EQ(y[hRho1], s.rho);
            EXPECT_TRUE(near(y[hT1], s.T, tight));
            EXPECT_TRUE(near(y[hP1], s.p, tight));
        }
    }
}

TEST(Halvetro, StateOfChargeAtTheEndOfTheStep) {
    Block halvetro("Halvetro");
    HalvetroIn in;  // m0/V is the density at p_nom and 288.15 K
    in.mdotOut = 0.0;
    in.q = 0.0;
    EXPECT_NEAR(halvetro(in.row())[hSoc], 100.0, 1e-7);
    in.mdotOut = 0.05;
    EXPECT_NEAR(halvetro(in.row())[hSoc], 100.0 * (in.m0 - in.dt * in.mdotOut) / in.m0, 1e-7);
}

TEST(Halvetro, UnguardedInputsFlowThroughTheArithmetic) {
    Block halvetro("Halvetro");
    HalvetroIn in;
    in.m0 = 0.0;  // dt/m0 is infinite: no temperature is accepted
    auto y = halvetro(in.row());
    EXPECT_EQ(y[hT1], 270.0);
    EXPECT_EQ(y[hRho1], -in.dt * in.mdotOut / in.V);
    in = HalvetroIn{};
    in.V = 0.0;
    y = halvetro(in.row());
    EXPECT_EQ(y[hRho1], Inf);
    EXPECT_EQ(y[hSoc], Inf);
    EXPECT_EQ(y[hT1], 270.0);
    EXPECT_FALSE(std::isfinite(y[hP1]));
    // Discharging more than is stored gives a negative density, used as it is.
    in = HalvetroIn{};
    in.mdotOut = in.m0 * 2;
    y = halvetro(in.row());
    EXPECT_LT(y[hRho1], 0.0);
    EXPECT_LT(y[hSoc], 0.0);
    // A non-finite enthalpy makes u1 NaN even without flow.
    in = HalvetroIn{};
    in.mdotOut = 0.0;
    in.h0 = Inf;
    EXPECT_EQ(halvetro(in.row())[hT1], 270.0);
}

}  // namespace
