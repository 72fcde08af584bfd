// Throttle (Brunetta) and piston compressor (Dessaro).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "blocks/gas/compression.hpp"
#include "flow_block.hpp"
#include "tests/gas/gas_reference.hpp"
#include "hydrogen/eos.hpp"
#include "hydrogen/inversions.hpp"

namespace {

using gastest::FlowBlock;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Brunetta inputs: f_c, p1, f_t, T1, p2, m_in, gate, reset.
std::vector<double> throttleInputs(double fc, double p1, double ft, double T1, double p2,
                                   double mIn = 0.01, double gate = 10.0, double reset = 0.0) {
    return {fc, p1, ft, T1, p2, mIn, gate, reset};
}

// Dessaro inputs: enable, stroke, bore, speed, efficiency %, cooler degC, T1, m_in, run, p1, p2.
std::vector<double> compressorInputs(double enable, double speed, double eta, double p1,
                                     double p2, double run = 1.0, double coolerC = 25.0,
                                     double T1 = 288.15, double mIn = 0.5) {
    return {enable, 0.1, 0.1, speed, eta, coolerC, T1, mIn, run, p1, p2};
}

// One compression written out from its formulas in long double, with another
// grouping than the blocks use; the property values come from the equation of
// state and its inversions, which are checked against published states elsewhere.
struct Compression {
    long double massFlow, h1, h2, power;
};
Compression expectedCompression(double p1, double T1, double p2, long double sweptVolumeRate,
                                long double efficiency) {
    const double rho1 = hydrogen::densityFromPressure(p1, T1);
    const double rhoRaised = hydrogen::densityFromPressure(p1 + 1.0, T1);
    const long double cp = 1000.0L * hydrogen::hydrogenIsobaricHeatCapacity(rho1, T1);
    const long double cv = hydrogen::hydrogenIsochoricHeatCapacity(rho1, T1);
    // Isothermal dp/dv over the 1 Pa rise, then kappa = -(v/p) dp/dv cp/cv.
    const long double dpdv = -1.0L / (1.0L / rho1 - 1.0L / rhoRaised);
    const long double kappa = -dpdv * cp / (rho1 * static_cast<long double>(p1) * cv);
    const long double ratio = static_cast<long double>(p2) / p1;
    const long double lambdaV = 1.0L - 0.1L * (std::pow(ratio, 1.0L / kappa) - 1.0L);
    Compression c;
    c.massFlow = 0.98L * sweptVolumeRate * rho1 * lambdaV * (1.0L - 0.055L / lambdaV) *
                 (1.0L - 0.025L * (ratio - 1.0L));
    c.h1 = hydrogen::hydrogenEnthalpy(rho1, T1);
    c.h2 = c.h1 * (1.0L + (std::pow(ratio, 1.0L - 1.0L / kappa) - 1.0L) / efficiency);
    c.power = (c.h2 - c.h1) * c.massFlow;
    return c;
}

bool near(double actual, long double expected, long double rel) {
    return std::fabs(actual - expected) <= rel * std::fabs(expected);
}

// Enthalpy of the state (p, T) that a block reports.
double enthalpyAt(double p, double T) {
    return hydrogen::hydrogenEnthalpy(hydrogen::densityFromPressure(p, T), T);
}

class Throttle : public ::testing::Test {
protected:
    FlowBlock block{"Brunetta"};
};

TEST_F(Throttle, ResetWinsOverEveryOtherInput) {
    for (double r : {1.0, -1.0, nan}) {
        const auto y = block(throttleInputs(1.0, 5e6, 0.0, 288.15, 2e7, 0.3, 100.0, r));
        EXPECT_EQ(y, (std::vector<double>{1000000.0, 283.15, 0.0, 0.0, 1.0e-5, 100000.0}));
    }
}

TEST_F(Throttle, StartupGateAtAndJustAboveLimit) {
    const auto y = block(throttleInputs(1.0, 5e6, 0.0, 288.15, 2e7, 0.3, 5.0));
    EXPECT_EQ(y, (std::vector<double>{100000.0, 298.15, 0.0, 0.0, 0.3, 2e7}));
    // Just above the limit and a NaN gate both run the compression path.
    for (double g : {5.0000001, nan}) {
        const auto z = block(throttleInputs(1.0, 5e6, 0.0, 288.15, 2e7, 0.3, g));
        EXPECT_EQ(z[3], 1.0) << g;
        EXPECT_EQ(z[0], 2e7);
    }
}

// The outlet temperatures the throttle block's description gives for throttling from 70 MPa
// and 288.15 K, to the digits it gives them.
TEST_F(Throttle, IsenthalpicWorkedValues) {
    struct Case { double p2, T; };
    for (Case c : {Case{35e6, 305.03}, Case{1e6, 318.74}}) {
        const auto y = block(throttleInputs(0.0, 70e6, 0.0, 288.15, c.p2, 0.02));
        EXPECT_NEAR(y[1], c.T, 0.005) << c.p2;
        EXPECT_EQ(y[0], c.p2);
        EXPECT_EQ(y[5], c.p2);
        EXPECT_EQ(y[2], 0.0);
        EXPECT_EQ(y[3], 0.0);
        EXPECT_EQ(y[4], 0.02);
    }
    const auto same = block(throttleInputs(0.0, 70e6, 0.0, 288.15, 70e6));
    EXPECT_NEAR(same[1], 288.15, 288.15 * 1e-8);
}

TEST_F(Throttle, OutletStateKeepsInletEnthalpy) {
    struct Case { double p1, T1, p2; };
    for (Case c : {Case{70e6, 288.15, 35e6}, Case{70e6, 288.15, 1e6}, Case{20e6, 250.0, 5e6},
                   Case{5e6, 320.0, 100000.0}}) {
        const auto y = block(throttleInputs(0.0, c.p1, 0.0, c.T1, c.p2));
        const double h1 = hydrogen::hydrogenEnthalpy(hydrogen::densityFromPressure(c.p1, c.T1), c.T1);
        const double h2 = hydrogen::hydrogenEnthalpy(hydrogen::densityFromPressure(c.p2, y[1]), y[1]);
        EXPECT_NEAR(h2, h1, std::fabs(h1) * 1e-8) << c.p1 << " -> " << c.p2;
    }
}

TEST_F(Throttle, LowPressureRuleOnlyWithCompressionFlag) {
    // Without the compression flag the 100 kPa outlet is solved, with it the rule gives 273.15 K.
    const auto plain = block(throttleInputs(0.0, 5e6, 1.0, 320.0, 100000.0));
    EXPECT_NE(plain[1], 273.15);
    EXPECT_GT(plain[1], 300.0);
    struct Case { double fc, ft, p2; };
    for (Case c : {Case{1.0, 1.0, 100000.0}, Case{nan, nan, 100000.0}, Case{1.0, 1.0, 110000.0},
                   Case{1.0, 0.0, 110000.0}}) {
        const auto y = block(throttleInputs(c.fc, 5e6, c.ft, 320.0, c.p2));
        EXPECT_EQ(y[1], 273.15) << c.fc << ' ' << c.ft << ' ' << c.p2;
    }
    const auto above = block(throttleInputs(1.0, 5e6, 1.0, 320.0, 110000.01));
    EXPECT_GT(above[1], 300.0);
}

TEST_F(Throttle, FlagsSelectPath) {
    struct Case { double fc, ft, k; };
    // Flags are exact comparisons with 0: NaN counts as set.
    for (Case c : {Case{0.0, 0.0, 0.0}, Case{0.0, 1.0, 0.0}, Case{1.0, 1.0, 0.0},
                   Case{1.0, 0.0, 1.0}, Case{nan, 0.0, 1.0}, Case{2.0, -0.0, 1.0},
                   Case{1.0, nan, 0.0}}) {
        const auto y = block(throttleInputs(c.fc, 5e6, c.ft, 288.15, 2e7, 0.5));
        EXPECT_EQ(y[3], c.k) << c.fc << ' ' << c.ft;
        if (c.k == 0.0) {
            EXPECT_EQ(y[2], 0.0);
            EXPECT_EQ(y[4], 0.5);
        } else {
            EXPECT_GT(y[2], 0.0);
            EXPECT_NE(y[4], 0.5);
        }
    }
}

// The worked example in the throttle block's description of its compression path: 5 -> 20 MPa
// from 288.15 K, to the digits it gives.
TEST_F(Throttle, CompressionWorkedValues) {
    const auto y = block(throttleInputs(1.0, 5e6, 0.0, 288.15, 2e7, 0.5));
    EXPECT_EQ(y[0], 2e7);
    EXPECT_NEAR(y[1], 485.06, 0.005);
    EXPECT_NEAR(y[2], 6791.2, 0.05);
    EXPECT_EQ(y[3], 1.0);
    EXPECT_NEAR(y[4], 2.2859e-3, 5e-8);
    EXPECT_EQ(y[5], 2e7);
}

TEST_F(Throttle, CompressionFollowsItsFormulas) {
    struct Case { double p1, T1, p2; };
    for (Case c : {Case{5e6, 288.15, 2e7}, Case{1e6, 300.0, 3.5e6}, Case{20e6, 250.0, 45e6},
                   Case{2e6, 330.0, 2.5e6}}) {
        SCOPED_TRACE(testing::Message() << c.p1 << " Pa, " << c.T1 << " K -> " << c.p2 << " Pa");
        const auto y = block(throttleInputs(1.0, c.p1, 0.0, c.T1, c.p2, 0.5));
        const Compression e = expectedCompression(c.p1, c.T1, c.p2, 7.853981633974484e-4L, 0.7L);
        EXPECT_TRUE(near(y[4], e.massFlow, 1e-8L)) << y[4] << " vs " << static_cast<double>(e.massFlow);
        EXPECT_TRUE(near(y[2], e.power, 1e-8L)) << y[2] << " vs " << static_cast<double>(e.power);
        // The outlet temperature is the one at p2 with the compressed enthalpy.
        EXPECT_TRUE(near(enthalpyAt(c.p2, y[1]), e.h2, 1e-8L)) << y[1];
    }
}

TEST_F(Throttle, CompressionWithoutPressureRise) {
    const double rho1 = hydrogen::densityFromPressure(5e6, 288.15);
    const auto y = block(throttleInputs(1.0, 5e6, 0.0, 288.15, 5e6));
    EXPECT_EQ(y[2], 0.0);
    EXPECT_EQ(y[3], 1.0);
    const double expected = 7.853981633974484e-4 * rho1 * 0.945 * 0.98;
    EXPECT_NEAR(y[4], expected, expected * 1e-14);
    EXPECT_NEAR(y[1], 288.15, 288.15 * 1e-8);
}

// The intermediate values of the same worked example.
TEST(Compression, IntermediateWorkedValues) {
    const double rho1 = hydrogen::densityFromPressure(5e6, 288.15);
    EXPECT_NEAR(rho1, 4.0836, 5e-5);
    const auto c = blocks::compressionFlow(5e6, 288.15, rho1, 2e7, 7.853981633974484e-4);
    EXPECT_NEAR(c.isentropicExponent, 1.4582, 5e-5);
    EXPECT_NEAR(c.volumetricEfficiency, 0.84126, 5e-6);
    EXPECT_EQ(c.pressureRatio, 4.0);
    const double h1 = hydrogen::hydrogenEnthalpy(rho1, 288.15);
    EXPECT_NEAR(blocks::compressedEnthalpy(h1, c.pressureRatio, c.isentropicExponent, 0.7),
                6.7802e6, 50.0);
}

class Compressor : public ::testing::Test {
protected:
    FlowBlock block{"Dessaro"};
};

// The worked example in the compressor block's description: 5 -> 20 MPa from 288.15 K with a
// 0.1 m stroke and bore, 10 strokes per second and a 25 degC cooler, at 70 % and 100 %
// efficiency, to the digits it gives.
TEST_F(Compressor, WorkedValues) {
    struct Case { double eta, P, Q; };
    for (Case c : {Case{70.0, 67912.0, 62785.0}, Case{100.0, 47538.0, 42411.0}}) {
        const auto y = block(compressorInputs(1.0, 10.0, c.eta, 5e6, 2e7));
        EXPECT_NEAR(y[0], c.P, 0.5) << c.eta;
        EXPECT_NEAR(y[1], c.Q, 0.5) << c.eta;
        EXPECT_NEAR(y[2], 0.022859, 5e-7);
        EXPECT_EQ(y[3], 298.15);
        EXPECT_EQ(y[4], 1.0);
        EXPECT_EQ(y[5], 2e7);
    }
}

TEST_F(Compressor, FollowsItsFormulas) {
    struct Case { double stroke, bore, speed, eta, coolerC, T1, p1, p2; };
    const Case cases[] = {
        {0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 5e6, 2e7},
        {0.08, 0.12, 7.0, 85.0, 40.0, 300.0, 1e6, 3.5e6},
        {0.15, 0.05, 25.0, 60.0, -20.0, 250.0, 20e6, 45e6},
        // Cooler hotter than the compressed gas: the heat flow is still its magnitude.
        {0.1, 0.1, 10.0, 90.0, 250.0, 288.15, 5e6, 6e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1 << " Pa, " << c.T1 << " K -> " << c.p2 << " Pa");
        const auto y = block({1.0, c.stroke, c.bore, c.speed, c.eta, c.coolerC, c.T1, 0.5, 1.0, c.p1, c.p2});
        const long double sweptVolumeRate = c.speed * (0.7853981633974483L * c.bore * c.bore * c.stroke);
        const Compression e = expectedCompression(c.p1, c.T1, c.p2, sweptVolumeRate, c.eta / 100.0L);
        const double Tc = 273.15 + c.coolerC;
        const long double hCooled =
            hydrogen::hydrogenEnthalpy(gastest::densityByBisection(c.p2, Tc, 0.0, 100.0), Tc);
        EXPECT_TRUE(near(y[2], e.massFlow, 1e-8L)) << y[2] << " vs " << static_cast<double>(e.massFlow);
        EXPECT_TRUE(near(y[0], e.power, 1e-8L)) << y[0] << " vs " << static_cast<double>(e.power);
        EXPECT_TRUE(near(y[1], std::fabs((e.h2 - hCooled) * e.massFlow), 1e-8L)) << y[1];
        EXPECT_EQ(y[3], Tc);
        EXPECT_EQ(y[4], 1.0);
        EXPECT_EQ(y[5], c.p2);
    }
}

TEST_F(Compressor, MatchesThrottleCompressionPathBitForBit) {
    FlowBlock throttle{"Brunetta"};
    struct Case { double p1, T1, p2; };
    for (Case c : {Case{5e6, 288.15, 2e7}, Case{1e6, 300.0, 3.5e6}, Case{20e6, 250.0, 45e6}}) {
        const auto d = block(compressorInputs(1.0, 1.0, 70.0, c.p1, c.p2, 1.0, 25.0, c.T1));
        const auto b = throttle(throttleInputs(1.0, c.p1, 0.0, c.T1, c.p2));
        EXPECT_TRUE(sameBits(d[2], b[4])) << d[2] << " vs " << b[4];
        EXPECT_TRUE(sameBits(d[0], b[2])) << d[0] << " vs " << b[2];
    }
}

TEST_F(Compressor, PassThroughAndIdle) {
    auto pass = compressorInputs(0.0, 10.0, 70.0, 5e6, 2e7);
    pass[6] = 301.5;
    EXPECT_EQ(block(pass), (std::vector<double>{0.0, 0.0, 0.5, 301.5, 1.0, 5e6}));
    // NaN enable counts as set: with p1 = 0 the idle outputs, T1 passed on.
    for (double enable : {1.0, nan}) {
        auto idle = compressorInputs(enable, 10.0, 70.0, 0.0, 2e7);
        idle[6] = 301.5;
        EXPECT_EQ(block(idle), (std::vector<double>{0.0, 0.0, 0.5, 301.5, 1.0, 100000.0}));
    }
    const auto computed = block(compressorInputs(nan, 10.0, 70.0, 5e6, 2e7));
    EXPECT_GT(computed[0], 0.0);
}

TEST_F(Compressor, NoPositivePowerGivesZeroFlows) {
    struct Case { double run, p1, p2; };
    // Run flag off, no pressure rise, expansion.
    for (Case c : {Case{0.0, 5e6, 2e7}, Case{1.0, 5e6, 5e6}, Case{1.0, 2e7, 5e6}}) {
        const auto y = block(compressorInputs(1.0, 10.0, 70.0, c.p1, c.p2, c.run, 30.0));
        EXPECT_EQ(y, (std::vector<double>{0.0, 0.0, 0.0, 303.15, 1.0, c.p2}))
            << c.run << ' ' << c.p1 << ' ' << c.p2;
    }
}

TEST_F(Compressor, LowPressureRuleAtOutlet) {
    const auto at = block(compressorInputs(1.0, 10.0, 70.0, 100000.0, 110000.0, 1.0, 30.0));
    EXPECT_EQ(at[3], 273.15);
    EXPECT_GT(at[0], 0.0);
    const auto above = block(compressorInputs(1.0, 10.0, 70.0, 100000.0, 110000.01, 1.0, 30.0));
    EXPECT_EQ(above[3], 273.15 + 30.0);
}

}  // namespace
