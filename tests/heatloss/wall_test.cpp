#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "blocks/heatloss/convection.hpp"
#include "blocks/heatloss/wall.hpp"

namespace {

using namespace blocks;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double ambient = 288.15;

WallState freshWall(const WallLayerData& layers = builtInWallLayers()) {
    WallState w;
    for (double& p : w.wallProfile) p = -1.0;
    buildWallGrid(w, layers, ambient);
    return w;
}

TEST(WallGrid, BuiltInWallPositionsAndSpacings) {
    const WallLayerData layers = builtInWallLayers();
    EXPECT_EQ(layers.innerThickness, 0.0070999999999999995);
    EXPECT_EQ(layers.outerThickness, 0.038200000000000005);
    const WallState w = freshWall();
    EXPECT_EQ(w.innerSpacing, 0.00014489795918367347);
    EXPECT_EQ(w.outerSpacing, layers.outerThickness / 49.0);
    EXPECT_EQ(w.nodePositions[0], 0.0);
    EXPECT_EQ(w.nodePositions[1], w.innerSpacing);
    EXPECT_EQ(w.nodePositions[49], 0.007099999999999995);
    EXPECT_NEAR(w.nodePositions[50] - w.nodePositions[49], 0.00077959, 1e-8);
    EXPECT_EQ(w.nodePositions[98], 0.04529999999999997);
    EXPECT_EQ(w.nodePositions[99], 0.0);
    for (int i = 0; i < wallNodesPerLayer; ++i) {
        EXPECT_EQ(w.innerTemperatures[i], ambient);
        EXPECT_EQ(w.outerTemperatures[i], ambient);
        EXPECT_EQ(w.innerIncrements[i], 0.0);
        EXPECT_EQ(w.outerIncrements[i], 0.0);
    }
    EXPECT_EQ(w.wallProfile[0], -1.0);  // the grid does not touch the profile
}

// A zero, infinite or overflowing thickness keeps the position sum from passing the
// total: the loop stops at the last of the 100 slots instead of running on.
TEST(WallGrid, PositionLoopIsBoundedByTheSlots) {
    struct Case { double s1; double s2; };
    const Case cases[] = {{0.0, 0.0}, {0.0071, 0.0}, {0.0, 0.0382}, {inf, 0.0382},
                          {0.0071, inf}, {inf, inf}, {1e308, 1e308}, {-0.01, 0.02},
                          {nan, 0.0382}};
    for (const Case& c : cases) {
        WallLayerData layers = builtInWallLayers();
        layers.innerThickness = c.s1;
        layers.outerThickness = c.s2;
        const WallState w = freshWall(layers);  // must return
        EXPECT_EQ(w.wallProfile[0], -1.0) << c.s1 << " " << c.s2;  // nothing written past slot 99
        EXPECT_EQ(w.nodePositions[0], 0.0);
    }
    WallLayerData zero{};
    const WallState w = freshWall(zero);
    for (double p : w.nodePositions) EXPECT_EQ(p, 0.0);
    EXPECT_EQ(w.innerSpacing, 0.0);
    // Zero outer layer: the inner positions as usual, the loop then ends at the inner surface.
    WallLayerData innerOnly = builtInWallLayers();
    innerOnly.outerThickness = 0.0;
    const WallState w2 = freshWall(innerOnly);
    const WallState builtIn = freshWall();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(w2.nodePositions[i], builtIn.nodePositions[i]);
    for (int i = 50; i < 100; ++i) EXPECT_EQ(w2.nodePositions[i], 0.0);
    // Infinite inner layer: the outer spacing is added until the slots run out.
    WallLayerData thick = builtInWallLayers();
    thick.innerThickness = inf;
    const WallState w3 = freshWall(thick);
    EXPECT_EQ(w3.nodePositions[99], w3.nodePositions[98] + w3.outerSpacing);
}

// Spacings of 1/1024 and 1/256 m add without rounding, so the running sum meets the
// liner thickness and the total exactly: the turn to the shell spacing comes when the
// sum is no longer below the liner (one node early), and the last position is written
// while the sum still equals the total.
TEST(WallGrid, ExactSumsTurnAndStopAsCompared) {
    WallLayerData layers = builtInWallLayers();
    layers.innerThickness = 49.0 / 1024.0;
    layers.outerThickness = 49.0 / 256.0;
    const WallState w = freshWall(layers);
    for (int k = 0; k <= 48; ++k) EXPECT_EQ(w.nodePositions[k], k / 1024.0) << k;
    for (int k = 49; k <= 98; ++k) EXPECT_EQ(w.nodePositions[k], (48.0 + 4.0 * (k - 48)) / 1024.0) << k;
    EXPECT_EQ(w.nodePositions[99], 0.0);
}

TEST(WallModel, FirstInitialisingStep) {
    WallState w = freshWall();
    advanceWallTemperatures(w, builtInWallLayers(), 1.0, 293.15, ambient, 1.0);
    EXPECT_NEAR(w.innerTemperatures[0], 288.1519058, 1e-7);
    EXPECT_NEAR(w.innerTemperatures[1], 288.1673182, 1e-7);
    EXPECT_EQ(w.wallProfile[0], w.innerTemperatures[0]);
    EXPECT_EQ(w.wallProfile[50], w.outerTemperatures[1]);
    EXPECT_EQ(w.wallProfile[98], w.outerTemperatures[49]);
    const double area = capsuleInnerArea(capsuleRadius(1.0));
    const double q = wallHeatFlow(1.0, area, 293.15, w.wallProfile[0]);
    EXPECT_NEAR(q, 29.834, 1e-3);
    EXPECT_NEAR(q, area * (293.15 - w.wallProfile[0]), 1e-12);
    // Q = ((T_gas - T_wall) h_i) A_in, rounded in that order.
    for (const double h : {37.3, 0.71, 412.9}) {
        for (const double A : {5.969, 0.2011, 71.3}) {
            EXPECT_EQ(wallHeatFlow(h, A, 301.7, 289.33), ((301.7 - 289.33) * h) * A) << h << " " << A;
        }
    }
}

TEST(WallModel, BoundaryCases) {
    const WallLayerData layers = builtInWallLayers();
    {  // dt = 0: no increments, only the two surfaces and the interface settle
        WallState w = freshWall();
        for (int i = 0; i < 50; ++i) w.innerTemperatures[i] = 290.0 + 0.01 * i;
        const WallState before = w;
        advanceWallTemperatures(w, layers, 50.0, 300.0, ambient, 0.0);
        for (int i = 1; i < 49; ++i) {
            EXPECT_EQ(w.innerIncrements[i], 0.0);
            EXPECT_EQ(w.innerTemperatures[i], before.innerTemperatures[i]);
            EXPECT_EQ(w.outerTemperatures[i], before.outerTemperatures[i]);
        }
        EXPECT_NE(w.innerTemperatures[0], before.innerTemperatures[0]);
        EXPECT_NE(w.innerTemperatures[49], before.innerTemperatures[49]);
    }
    {  // h_i = 0: adiabatic gas side, no heat flow
        WallState w = freshWall();
        w.innerTemperatures[1] = 289.0;
        advanceWallTemperatures(w, layers, 0.0, 350.0, ambient, 0.01);
        EXPECT_NEAR(w.innerTemperatures[0] - w.innerIncrements[0], 289.0, 1e-9);
        EXPECT_EQ(wallHeatFlow(0.0, 6.0, 350.0, w.wallProfile[0]), 0.0);
    }
    {  // h_i = 0 or nearly: the infinite or huge ratio is held at 1e200, which leaves the
       // gas a weight of 1e-200; a gas temperature of 1e205 K makes that weight show as
       // 1e5 K on top of the neighbour's 289 K, exactly in doubles here (a limit one
       // double either side of 1e200 moves the result by a rounding step).
        for (const double h : {0.0, 1e-300}) {
            WallState w = freshWall();
            w.innerTemperatures[1] = 289.0;
            advanceWallTemperatures(w, layers, h, 1e205, ambient, 0.0);
            EXPECT_EQ(w.innerTemperatures[0], 100289.0) << h;
            EXPECT_EQ(w.wallProfile[0], w.innerTemperatures[0]) << h;
        }
    }
    {  // isothermal gas, wall and ambient: nothing moves
        WallState w = freshWall();
        advanceWallTemperatures(w, layers, 75.0, ambient, ambient, 0.05);
        for (double t : w.wallProfile) EXPECT_EQ(t, ambient);
        EXPECT_EQ(wallHeatFlow(75.0, 6.0, ambient, w.wallProfile[0]), 0.0);
    }
    {  // NaN gas temperature: the profile turns NaN, the heat flow reads 0
        WallState w = freshWall();
        advanceWallTemperatures(w, layers, 1.0, nan, ambient, 0.05);
        EXPECT_TRUE(std::isnan(w.wallProfile[0]));
        EXPECT_TRUE(std::isnan(w.wallProfile[1]));
        EXPECT_EQ(wallHeatFlow(1.0, 6.0, nan, w.wallProfile[0]), 0.0);
    }
    {  // an infinite increment is replaced by 1e-4 K, whatever its sign, and added
        WallState w = freshWall();
        w.innerTemperatures[10] = 1e308;
        advanceWallTemperatures(w, layers, 1.0, ambient, ambient, 1.0);
        for (const int i : {9, 10, 11}) EXPECT_EQ(w.innerIncrements[i], 1e-4) << i;
        EXPECT_EQ(w.innerTemperatures[9], ambient + 1e-4);
        EXPECT_EQ(w.innerTemperatures[11], ambient + 1e-4);
        EXPECT_EQ(w.innerIncrements[12], 0.0);
    }
}

// The interface node is the flux-weighted mean of its neighbours before the increments,
// and the outer layer's first node repeats it.
TEST(WallModel, InterfaceContinuity) {
    const WallLayerData layers = builtInWallLayers();
    WallState w = freshWall();
    for (int step = 0; step < 40; ++step) {
        const WallState before = w;
        advanceWallTemperatures(w, layers, 120.0, 320.0, ambient, 0.05);
        const double q1 = layers.innerConductivity / w.innerSpacing;
        const double q2 = layers.outerConductivity / w.outerSpacing;
        EXPECT_EQ(w.outerTemperatures[0], w.innerTemperatures[49]);
        EXPECT_NEAR(w.innerTemperatures[49],
                    (q1 * before.innerTemperatures[48] + q2 * before.outerTemperatures[1]) / (q1 + q2), 1e-12);
    }
}

// Below the stability bound the wall settles to the steady state of a plane wall: one
// flux through the gas-side film, the liner, the shell and the 8 W/(m2 K) of the ambient
// air in series. The resistances are written out from the wall data, not taken from the
// model's constants; every node lies between the ambient and the gas temperature.
TEST(WallModel, SteadyStateBalancesTheTwoSurfaceFluxes) {
    const WallLayerData layers = builtInWallLayers();
    WallState w = freshWall();
    const double h = 40.0, gas = 313.15;
    WallState previous = w;
    bool settled = false;
    for (int step = 1; step <= 4000000 && !settled; ++step) {
        advanceWallTemperatures(w, layers, h, gas, ambient, 0.05);
        if (step % 10000 == 0) {
            double change = 0.0;
            for (int i = 0; i < wallProfileLength; ++i)
                change = std::max(change, std::abs(w.wallProfile[i] - previous.wallProfile[i]));
            settled = change < 1e-11;
            previous = w;
        }
    }
    ASSERT_TRUE(settled);
    const double film = 1.0 / h, liner = 0.0071 / 0.38, shell = 0.0382 / 0.54, air = 1.0 / 8.0;
    const double series = (gas - ambient) / (film + liner + shell + air);  // W/m2
    EXPECT_NEAR(h * (gas - w.wallProfile[0]), series, 1e-7 * series);
    EXPECT_NEAR(8.0 * (w.wallProfile[98] - ambient), series, 1e-7 * series);
    EXPECT_NEAR(w.wallProfile[49], gas - series * (film + liner), 1e-7);  // the interface
    for (int i = 1; i < wallProfileLength; ++i) {
        EXPECT_LT(w.wallProfile[i], w.wallProfile[i - 1]);
        EXPECT_GT(w.wallProfile[i], ambient);
    }
}

// The explicit scheme is kept as designed: above dt ~ 0.055 s the liner oscillates.
TEST(WallModel, ExplicitSchemeUnstableAboveItsBound) {
    const WallLayerData layers = builtInWallLayers();
    WallState stable = freshWall();
    WallState unstable = freshWall();
    for (int step = 0; step < 200; ++step) {
        advanceWallTemperatures(stable, layers, 40.0, 313.15, ambient, 0.05);
        advanceWallTemperatures(unstable, layers, 40.0, 313.15, ambient, 0.06);
    }
    for (double t : stable.wallProfile) EXPECT_TRUE(t >= ambient - 1e-9 && t <= 313.15 + 1e-9);
    double spread = 0.0;
    for (double t : unstable.innerTemperatures) spread = std::max(spread, std::abs(t - ambient));
    EXPECT_GT(spread, 100.0);
}

}  // namespace
