#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "blocks/heatloss/convection.hpp"
#include "blocks/heatloss/heatloss_blocks.hpp"

namespace {

using namespace blocks;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double ambient = 288.15;
constexpr int innerT = 50;  // offset of innerTemperatures inside the wall state
constexpr int positions = 202;
constexpr int profile = 302;

bool sameBits(const double* a, const double* b, int n) { return std::memcmp(a, b, sizeof(double) * n) == 0; }

void copyDoubles(double* to, const double* from, int n) { std::memcpy(to, from, sizeof(double) * n); }

// The three blocks with their records, with the frame's loads and stores written out
// for each layout (the plug-in tests drive the frame's own).
struct OrvelaBlock {
    std::vector<double> rtb = std::vector<double>(orvelaRtbLength, 0.0);
    std::vector<double> rtdw = std::vector<double>(orvelaRtdwLength, 0.0);
    double V = 1.0, a = 0.0, b = 0.0, m = 0.0, mdot = 0.0, T = 293.15, rho = 20.0, run = 1.0,
           Tamb = ambient, dt = 0.05;
    // hit: a major step at a hit of the 0.2 s rate, which loads the held copies first.
    double step(bool hit) {
        if (hit) copyDoubles(rtb.data() + orvelaHeldOffset, rtdw.data(), orvelaRtdwLength);
        double q = -7.0;
        Orvela(&V, &a, &b, &m, &mdot, &T, &rho, &run, &Tamb, &dt, &q, rtb.data());
        return q;
    }
    void update() { copyDoubles(rtdw.data(), rtb.data() + orvelaNextOffset, orvelaRtdwLength); }
    const double* next() const { return rtb.data() + orvelaNextOffset; }
    // Constant pass, an initialising call at a hit and its store; later calls run.
    void initialiseWall() {
        OrvelaTID2(rtb.data());
        run = 0.0;
        step(true);
        update();
        run = 1.0;
    }
};

struct TamsikoBlock {
    std::vector<double> rtb = std::vector<double>(tamsikoRtbLength, 0.0);
    std::vector<double> rtdw = std::vector<double>(tamsikoRtdwLength, 0.0);
    WallLayerData wall = builtInWallLayers();
    double mdot = 0.0, T = 293.15, rho = 20.0, V = 1.0, dt = 0.05, Tamb = ambient;
    double step() {
        double q = -7.0;
        Tamsiko(&mdot, &T, &rho, &V, &wall.innerThickness, &wall.innerDensity, &wall.innerConductivity,
                &wall.innerHeatCapacity, &wall.outerDensity, &wall.outerConductivity,
                &wall.outerHeatCapacity, &wall.outerThickness, &dt, &Tamb, &q, rtb.data(), rtdw.data());
        return q;
    }
    void update() { copyDoubles(rtdw.data(), rtb.data(), tamsikoRtdwLength); }
    double storedHeatFlow() const { return rtb[tamsikoHeatFlowNext]; }
    double nextElapsed() const { return rtb[tamsikoElapsedNext]; }
    const double* next() const { return rtb.data() + tamsikoWallNext; }
};

struct CalvoriBlock {
    std::vector<double> rtb = std::vector<double>(calvoriRtbLength, 0.0);
    std::vector<double> rtdw = std::vector<double>(calvoriRtdwLength, 0.0);
    double V = 1.0, m = 0.0, T = 293.15, rho = 20.0, dt = 0.05, Tamb = ambient;
    CalvoriBlock() { CalvoriTID1(rtb.data()); }
    double step() {
        double q = -7.0;
        Calvori(&V, &m, &T, &rho, &dt, &Tamb, &q, rtb.data(), rtdw.data());
        return q;
    }
    void update() {
        copyDoubles(rtdw.data(), rtb.data() + calvoriWallNext, wallStateLength);
        rtdw[wallStateLength] = rtb[calvoriElapsedNext];
        rtdw[wallStateLength + 1] = rtb[calvoriHeatFlowNext];
    }
    double storedHeatFlow() const { return rtb[410]; }
    double nextElapsed() const { return rtb[8]; }
    const double* next() const { return rtb.data() + 9; }
};

TEST(HeatLossSteps, ConstantRateSignals) {
    std::vector<double> orvela(orvelaRtbLength, 0.0), calvori(calvoriRtbLength, 0.0);
    OrvelaTID2(orvela.data());
    CalvoriTID1(calvori.data());
    const double expected[8] = {7.1 * 0.001, 953.0, 0.38, 2090.0, 1010.0, 0.54, 1490.0, 38.2 * 0.001};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(orvela[401 + i], expected[i]);
        EXPECT_EQ(calvori[i], expected[i]);
    }
    for (int i = 0; i < orvelaRtbLength; ++i) {
        if (i < 401 || i > 408) {
            EXPECT_EQ(orvela[i], 0.0);
        }
    }
    for (int i = 8; i < calvoriRtbLength; ++i) EXPECT_EQ(calvori[i], 0.0);
}

TEST(HeatLossSteps, FirstCallOfEachBlock) {
    OrvelaBlock o;
    OrvelaTID2(o.rtb.data());
    o.run = 0.0;
    o.dt = 1.0;
    const double q = o.step(true);
    EXPECT_NEAR(q, 29.834, 1e-3);
    EXPECT_NEAR(o.next()[innerT], 288.1519058, 1e-7);
    EXPECT_NEAR(o.next()[innerT + 1], 288.1673182, 1e-7);

    TamsikoBlock t;
    t.dt = 1.0;
    EXPECT_EQ(t.step(), 0.0);
    EXPECT_EQ(t.storedHeatFlow(), q);
    EXPECT_EQ(t.nextElapsed(), 2.0);
    EXPECT_TRUE(sameBits(t.next(), o.next(), wallStateLength));
    t.update();
    EXPECT_EQ(t.step(), q);

    CalvoriBlock c;
    c.dt = 1.0;
    EXPECT_EQ(c.step(), 0.0);
    EXPECT_EQ(c.storedHeatFlow(), q);
    EXPECT_EQ(c.nextElapsed(), 1.0);
    EXPECT_EQ(c.rtb[211], 0.0);
    EXPECT_EQ(c.rtb[212], 0.00014489795918367347);
    EXPECT_EQ(c.rtb[211 + 49], 0.007099999999999995);
    EXPECT_EQ(c.rtb[211 + 98], 0.04529999999999997);
    EXPECT_EQ(c.rtb[211 + 99], 0.0);
    c.update();
    EXPECT_EQ(c.step(), q);
}

// Built-in wall data on Tamsiko's inputs: the three blocks give the same heat flow
// call for call under the natural law, and Orvela and Tamsiko under the mixed law.
TEST(HeatLossSteps, BlocksAgreeCallForCall) {
    for (double mdot : {0.0, -0.01, 0.02}) {
        OrvelaBlock o;
        TamsikoBlock t;
        CalvoriBlock c;
        OrvelaTID2(o.rtb.data());
        o.mdot = t.mdot = mdot;
        o.run = 0.0;
        for (int call = 0; call < 8; ++call) {
            const double T = 293.15 + 3.0 * call;
            o.T = t.T = c.T = T;
            const double qo = o.step(true);
            t.step();
            c.step();
            EXPECT_EQ(t.storedHeatFlow(), qo) << mdot << " " << call;
            EXPECT_TRUE(sameBits(t.next(), o.next(), wallStateLength));
            if (mdot == 0.0) {
                EXPECT_EQ(c.storedHeatFlow(), qo) << call;
                EXPECT_TRUE(sameBits(c.next(), o.next(), wallStateLength));
            }
            EXPECT_GT(qo, 0.0);  // gas warmer than the wall
            o.update();
            t.update();
            c.update();
            o.run = 1.0;
        }
    }
}

// From one held state, the heat flow of a running call under each selection of inputs.
TEST(HeatLossSteps, OrvelaLawSelection) {
    OrvelaBlock o;
    o.initialiseWall();
    o.step(true);  // load the stored wall into the held copies

    const double heldWall = o.rtb[profile];
    const GasTransport gas = gasTransportProperties(o.rho, o.T);
    const double r = capsuleRadius(o.V);
    const double Ra = rayleighNumber(o.T, o.rho, 2.0 * r, heldWall, gas);
    auto expectedQ = [&](double Nu) {
        std::vector<double> wall(o.rtb.begin(), o.rtb.begin() + wallStateLength);
        WallState s;
        std::memcpy(&s, wall.data(), sizeof s);
        const double h = innerHeatTransferCoefficient(Nu, gas.conductivity, 2.0 * r);
        advanceWallTemperatures(s, builtInWallLayers(), h, o.T, o.Tamb, o.dt);
        return wallHeatFlow(h, capsuleInnerArea(r), o.T, s.wallProfile[0]);
    };
    const double natural = expectedQ(0.104 * realPower(Ra, 0.352));
    const double orvelaLaw = expectedQ(0.1 * realPower(Ra, 0.333));
    ASSERT_NE(natural, orvelaLaw);

    struct Case { double mdot, m, a, b; double expected; const char* what; };
    const Case cases[] = {
        {0.0, 0.0, 1.0, 1.0, natural, "m = 0"},
        {-0.0, 0.0, 1.0, 2.0, natural, "m = 0, -0 mass flow"},
        {0.0, 1.0, 3.0, 3.0, orvelaLaw, "a = b"},
        {0.0, 1.0, 1.0, 2.0, natural, "a != b"},
        {0.0, 1.0, nan, nan, natural, "NaN selection is unequal"},
        {0.0, nan, 4.0, 4.0, orvelaLaw, "NaN mode is not 0"},
    };
    for (const Case& c : cases) {
        o.mdot = c.mdot;
        o.m = c.m;
        o.a = c.a;
        o.b = c.b;
        EXPECT_EQ(o.step(false), c.expected) << c.what;
    }
    // Calvori from the same held wall, mode flag set: its own exponent 0.33.
    CalvoriBlock c;
    std::copy(o.rtb.begin(), o.rtb.begin() + wallStateLength, c.rtdw.begin());
    c.rtdw[401] = 1.0;
    c.m = 1.0;
    c.step();
    EXPECT_EQ(c.storedHeatFlow(), expectedQ(0.1 * realPower(Ra, 0.33)));
    EXPECT_NE(c.storedHeatFlow(), orvelaLaw);
    c.m = 0.0;
    c.step();
    EXPECT_EQ(c.storedHeatFlow(), natural);
    // Outflow: the mixed law with a negative Reynolds number.
    o.m = 1.0;
    o.a = o.b = 3.0;
    o.mdot = -0.01;
    const double Re = inletReynoldsNumber(o.mdot, o.rho, gas.viscosity);
    EXPECT_EQ(o.step(false), expectedQ(mixedNusseltNumber(Re, Ra)));
    // A NaN mass flow selects the mixed law, whose NaN heat flow reads 0.
    o.mdot = nan;
    EXPECT_EQ(o.step(false), 0.0);
    EXPECT_TRUE(std::isnan(o.next()[profile]));
}

TEST(HeatLossSteps, OrvelaHeldCopiesMoveOnlyAtHits) {
    OrvelaBlock o;
    o.initialiseWall();
    o.run = nan;  // a running call
    const double first = o.step(true);
    const std::vector<double> next(o.next(), o.next() + wallStateLength);
    // Between hits: same held state and inputs, same output and next values.
    EXPECT_EQ(o.step(false), first);
    EXPECT_EQ(o.step(false), first);
    EXPECT_TRUE(sameBits(o.next(), next.data(), wallStateLength));
    // The store alone changes nothing until the next hit loads it.
    o.update();
    EXPECT_EQ(o.step(false), first);
    const double second = o.step(true);
    EXPECT_NE(second, first);
    // run = 0 rebuilds the wall whatever the held state holds.
    o.run = 0.0;
    o.dt = 1.0;
    EXPECT_NEAR(o.step(true), 29.834, 1e-3);
}

// Before the constant pass both thicknesses are 0: the step still ends and reads 0.
TEST(HeatLossSteps, StepBeforeConstantPassEnds) {
    OrvelaBlock o;
    o.run = 0.0;
    EXPECT_EQ(o.step(true), 0.0);
    o.update();
    o.run = 1.0;
    EXPECT_EQ(o.step(true), 0.0);

    CalvoriBlock c;
    std::fill(c.rtb.begin(), c.rtb.end(), 0.0);
    EXPECT_EQ(c.step(), 0.0);
    c.update();
    EXPECT_EQ(c.step(), 0.0);
}

TEST(HeatLossSteps, NanGasTemperatureSpoilsTheWallUntilRebuilt) {
    OrvelaBlock o;
    o.initialiseWall();
    o.T = nan;
    EXPECT_EQ(o.step(true), 0.0);
    o.update();
    o.T = 293.15;
    EXPECT_EQ(o.step(true), 0.0);  // the NaN profile persists
    o.update();
    o.run = 0.0;
    o.dt = 1.0;
    EXPECT_NEAR(o.step(true), 29.834, 1e-3);
}

// Tamsiko adds two time steps per call, as dt + (held + dt), Calvori one; with 0.1 s
// the rounding of the sums shows from the third call on.
TEST(HeatLossSteps, ElapsedTimeAndOneUpdateLag) {
    for (const double dt : {0.5, 0.1}) {
        TamsikoBlock t;
        CalvoriBlock c;
        t.dt = c.dt = dt;
        double lastT = 0.0, lastC = 0.0, elapsedT = 0.0, elapsedC = 0.0;
        for (int call = 1; call <= 5; ++call) {
            t.T = c.T = 293.15 + call;
            EXPECT_EQ(t.step(), lastT);
            EXPECT_EQ(c.step(), lastC);
            elapsedT = dt + (elapsedT + dt);
            elapsedC = dt + elapsedC;
            EXPECT_EQ(t.nextElapsed(), elapsedT) << dt << " " << call;
            EXPECT_EQ(c.nextElapsed(), elapsedC) << dt << " " << call;
            if (dt == 0.5) {
                EXPECT_EQ(t.nextElapsed(), 1.0 * call);
                EXPECT_EQ(c.nextElapsed(), 0.5 * call);
            }
            lastT = t.storedHeatFlow();
            lastC = c.storedHeatFlow();
            EXPECT_EQ(lastT, lastC);
            t.update();
            c.update();
        }
    }
}

TEST(HeatLossSteps, ZeroAndNanAccumulators) {
    {  // dt = 0: every call initialises again
        TamsikoBlock t;
        CalvoriBlock c;
        t.dt = c.dt = 0.0;
        t.step();
        c.step();
        const std::vector<double> firstT(t.next(), t.next() + wallStateLength);
        const double q = t.storedHeatFlow();
        for (int call = 0; call < 3; ++call) {
            t.update();
            c.update();
            EXPECT_EQ(t.step(), q);
            EXPECT_EQ(c.step(), q);
            EXPECT_EQ(t.nextElapsed(), 0.0);
            EXPECT_EQ(c.nextElapsed(), 0.0);
            EXPECT_TRUE(sameBits(t.next(), firstT.data(), wallStateLength));
        }
    }
    {  // Calvori: steps summing to exactly 0 initialise again
        CalvoriBlock c;
        c.dt = 1.0;
        c.step();
        c.update();
        const double init = c.storedHeatFlow();
        c.dt = -1.0;
        c.step();
        c.update();
        EXPECT_EQ(c.rtdw[401], 0.0);
        c.dt = 1.0;
        c.step();
        EXPECT_EQ(c.storedHeatFlow(), init);
    }
    {  // a negative accumulator is not 0: the second call runs from the built wall
        TamsikoBlock t;
        CalvoriBlock c;
        t.dt = c.dt = -0.5;
        t.step();
        c.step();
        const double init = c.storedHeatFlow();
        t.update();
        c.update();
        t.step();
        c.step();
        EXPECT_EQ(t.nextElapsed(), -2.0);
        EXPECT_EQ(c.nextElapsed(), -1.0);
        for (const double q : {t.storedHeatFlow(), c.storedHeatFlow()}) {
            EXPECT_TRUE(std::isfinite(q)) << q;
            EXPECT_NE(q, init);
        }
    }
    {  // a NaN accumulator never initialises again
        TamsikoBlock t;
        t.step();
        t.update();
        t.dt = nan;
        t.step();
        t.update();
        EXPECT_TRUE(std::isnan(t.rtdw[0]));
        t.dt = 0.0;
        t.step();
        EXPECT_TRUE(std::isnan(t.nextElapsed()));
        EXPECT_NE(t.next()[innerT], ambient);
    }
}

TEST(HeatLossSteps, GasColderThanWallGivesNegativeHeatFlow) {
    CalvoriBlock c;
    c.T = 278.15;
    for (int call = 0; call < 5; ++call) {
        c.step();
        EXPECT_LT(c.storedHeatFlow(), 0.0);
        c.update();
        c.m = 1.0;  // the alternative law on later calls
    }
}

}  // namespace
