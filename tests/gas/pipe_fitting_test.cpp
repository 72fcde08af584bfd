// Pipe (Jurmela) and fitting (Palvero) pressure losses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "blocks/gas/pipe.hpp"
#include "flow_block.hpp"
#include "hydrogen/inversions.hpp"
#include "hydrogen/viscosity.hpp"

namespace {

using gastest::FlowBlock;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.141592653589793;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A published reference state: 320 K and 5 kg/m3 with its pressure and viscosity.
constexpr double refT = 320.0;
constexpr double refRho = 5.0;
constexpr double refP = 6855693.283063384;
constexpr double refViscosity = 9.404282530306969e-06;

TEST(FrictionFactor, RulesByReynoldsNumber) {
    struct Case { double Re, eps, lambda, tol; int evaluations; };
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0, 0},
        {0.5, 0.0, 64.0, 0.0, 0},             // below 1 counts as 1
        {1999.0, 0.0, 64.0 / 1999.0, 0.0, 0},
        {2000.0, 0.0, 0.032, 1e-15, 0},        // blend starts at the laminar value
        {3000.0, 0.0, 0.0324841, 5e-8, 0},
        {3999.999999, 0.0, 0.0401478, 5e-8, 0},  // blend approaches the Moody value
        {4000.0, 0.0, 0.0399070, 5e-8, 5},
        {1.0e5, 1.0e-4, 0.0185125, 5e-8, 4},
    };
    for (const Case& c : cases) {
        int n = -1;
        EXPECT_NEAR(blocks::darcyFrictionFactor(c.Re, c.eps, &n), c.lambda, c.tol) << c.Re;
        EXPECT_EQ(n, c.evaluations) << c.Re;
    }
}

TEST(FrictionFactor, NanReynoldsTakesColebrookWhiteOnce) {
    int n = -1;
    EXPECT_TRUE(std::isnan(blocks::darcyFrictionFactor(nan, 1e-4, &n)));
    EXPECT_EQ(n, 1);
    // Re = 2000 already takes the blend, whose Moody part a NaN roughness spoils.
    EXPECT_TRUE(std::isnan(blocks::darcyFrictionFactor(2000.0, nan)));
    EXPECT_EQ(blocks::darcyFrictionFactor(1999.0, nan), 64.0 / 1999.0);
}

TEST(FrictionFactor, RoughnessAtSingularityEndsOnNanChange) {
    // eps/3.71 == 1: the iterates overflow to infinity and the next change is NaN.
    int n = -1;
    const double lambda = blocks::darcyFrictionFactor(4223.0, 37.1 / (1000.0 * 0.01), &n);
    EXPECT_LT(n, blocks::colebrookWhiteMaxEvaluations);
    EXPECT_TRUE(std::isinf(lambda));
}

// The published Colebrook-White equation iterated as a fixed point from the Moody
// approximation, exactly `evaluations` times, in the order of operations of the block's
// description. `settled` tells whether a change at or below 1e-6 came up on the way.
struct ColebrookWhiteIterates {
    double last;
    bool settled;
};
ColebrookWhiteIterates colebrookWhite(double Re, double eps, int evaluations) {
    double lambda = 0.0055 * (1.0 + std::pow(20000.0 * eps + 1.0e6 / Re, 0.3333333333333333));
    bool settled = false;
    for (int k = 0; k < evaluations; ++k) {
        const double next = std::pow(-2.0 * std::log10(eps / 3.71 + 2.51 / (std::sqrt(lambda) * Re)), -2.0);
        settled = settled || !(std::fabs(next - lambda) > 1.0e-6);
        lambda = next;
    }
    return {lambda, settled};
}

// Evaluations allowed before the last value computed is used.
constexpr int colebrookWhiteBound = 100;

TEST(FrictionFactor, NeverSettlingCasesStopAtTheBound) {
    // Pairs for which the plain fixed-point loop, run to a million evaluations, cycles
    // between two values whose difference stays far above 1e-6.
    struct Case { double eps, Re; };
    const Case cases[] = {
        {3.709999244882885, 6382.197836939726},  {3.709999020975949, 22501.78274843984},
        {3.709998057459311, 44057.67431756627},  {3.709999995841502, 10753.27096375345},
        {3.7099994931309546, 13807.082044073755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Re);
        int n = -1;
        const double lambda = blocks::darcyFrictionFactor(c.Re, c.eps, &n);
        EXPECT_EQ(n, colebrookWhiteBound);
        const ColebrookWhiteIterates atBound = colebrookWhite(c.Re, c.eps, colebrookWhiteBound);
        EXPECT_FALSE(atBound.settled);
        EXPECT_TRUE(sameBits(lambda, atBound.last));
        // The two values of the cycle differ, so one evaluation more or less shows.
        EXPECT_NE(lambda, colebrookWhite(c.Re, c.eps, colebrookWhiteBound - 1).last);
        EXPECT_NE(lambda, colebrookWhite(c.Re, c.eps, colebrookWhiteBound + 1).last);
        EXPECT_GT(lambda, 1e12);
    }
}

// Jurmela inputs: L, d, roughness mm, gate, T, m, p_in.
class Pipe : public ::testing::Test {
protected:
    FlowBlock block{"Jurmela"};
    static constexpr double d = 0.01;
    static constexpr double area = d * d * pi / 4.0;
    // Mass flow that gives Reynolds number Re at the reference state.
    static double massFlowFor(double Re) { return Re * area * refViscosity / d; }
};

TEST_F(Pipe, StartupGate) {
    EXPECT_EQ(block({10.0, d, 0.01, 5.0, refT, 0.01, refP}), (std::vector<double>{100000.0, 1.0}));
    for (double g : {5.0000001, nan}) {
        const auto y = block({10.0, d, 0.01, g, refT, 0.01, refP});
        EXPECT_LT(y[0], refP) << g;
        EXPECT_GT(y[1], 1.0);
    }
}

TEST_F(Pipe, NoFlowNoLoss) {
    const auto y = block({10.0, d, 0.01, 10.0, refT, 0.0, refP});
    EXPECT_EQ(y[0], refP);
    EXPECT_EQ(y[1], 0.0);
}

TEST_F(Pipe, LossAgainstReferenceState) {
    struct Case { double Re, roughnessMm, lambda, L, tolPa; };
    // Laminar: lambda = 64/1000 exactly; turbulent: the Colebrook-White worked value.
    for (Case c : {Case{1000.0, 0.0, 0.064, 1000.0, 1e-6}, Case{1.0e5, 1.0e-3, 0.0185125, 10.0, 1.0}}) {
        const double m = massFlowFor(c.Re);
        const double w = m / refRho / area;
        const double expected = refP - c.L * (c.lambda / 2.0 * refRho * w * w) / d;
        const auto y = block({c.L, d, c.roughnessMm, 10.0, refT, m, refP});
        EXPECT_NEAR(y[0], expected, c.tolPa) << c.Re;
        const double rhoOut = hydrogen::densityFromPressure(y[0], refT);
        EXPECT_NEAR(y[1], m / rhoOut / area, 1e-12) << c.Re;
        EXPECT_GT(y[1], w);  // the gas expands along the pipe
    }
}

TEST_F(Pipe, ReversedFlowHasSameLoss) {
    for (double Re : {1000.0, 3000.0, 1.0e5}) {
        const auto fwd = block({10.0, d, 0.05, 10.0, refT, massFlowFor(Re), refP});
        const auto rev = block({10.0, d, 0.05, 10.0, refT, -massFlowFor(Re), refP});
        EXPECT_TRUE(sameBits(fwd[0], rev[0])) << Re;
        EXPECT_TRUE(sameBits(fwd[1], -rev[1])) << Re;
        EXPECT_LT(rev[1], 0.0);
    }
}

TEST_F(Pipe, BlendedRangeBetweenLaminarAndMoody) {
    const double m = massFlowFor(3000.0);
    const double w = m / refRho / area;
    const double expected = refP - 100.0 * (0.0324841 / 2.0 * refRho * w * w) / d;
    EXPECT_NEAR(block({100.0, d, 0.0, 10.0, refT, m, refP})[0], expected, 1e-3);
}

TEST_F(Pipe, NeverSettlingFrictionEndsAtTheBound) {
    // Roughnesses just below 3.71 pipe diameters at 300 K and 1 MPa, with mass flows
    // that put the Colebrook-White iterates into a two-value cycle: the bound ends the
    // iteration, and the outlet state follows from the value it leaves.
    struct Case { double roughnessMm, massFlow; };
    const Case cases[] = {
        {37.09999244882885, 0.0010033887271053449}, {37.09999244882885, 0.0003588},
        {37.09999020975949, 0.0003857},            {37.09998057459311, 0.00035465},
        {37.09999995841502, 0.00034325},           {37.099994931309546, 0.00031325},
    };
    constexpr double T = 300.0, pIn = 1e6, L = 1.0;
    const double rho = hydrogen::densityFromPressure(pIn, T);
    const double eta = hydrogen::hydrogenViscosity(rho, T);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.massFlow);
        // The block's description, step by step, with the friction factor iterated here.
        const double w = c.massFlow / rho / area;
        const double Re = std::fabs(d * w / (eta / rho));
        const double eps = c.roughnessMm / (1000.0 * d);
        const ColebrookWhiteIterates friction = colebrookWhite(Re, eps, colebrookWhiteBound);
        ASSERT_FALSE(friction.settled);
        const double pOut = pIn - L * (friction.last / 2.0 * rho * (w * w)) / d;
        const double wOut = c.massFlow / hydrogen::densityFromPressure(pOut, T) / area;

        const auto y = block({L, d, c.roughnessMm, 10.0, T, c.massFlow, pIn});
        EXPECT_TRUE(sameBits(y[0], pOut));
        EXPECT_TRUE(sameBits(y[1], wOut));
        const double pOneLess =
            pIn - L * (colebrookWhite(Re, eps, colebrookWhiteBound - 1).last / 2.0 * rho * (w * w)) / d;
        EXPECT_NE(y[0], pOneLess);
        EXPECT_LT(y[0], -1e15);
        const auto rev = block({L, d, c.roughnessMm, 10.0, T, -c.massFlow, pIn});
        EXPECT_TRUE(sameBits(y[0], rev[0]));
    }
}

TEST_F(Pipe, SkippedTaskIdsLeaveOutputs) {
    auto& p = block.plugin();
    const auto y = block({10.0, d, 0.01, 10.0, refT, 0.01, refP});
    p.setInputs({10.0, d, 0.01, 3.0, refT, 0.02, 2e6});
    p.outputs(-2);
    EXPECT_EQ(p.outputValues(), y);
    p.constantPass();
    EXPECT_EQ(p.outputValues(), y);
    p.outputs(0);
    EXPECT_EQ(p.outputValues(), (std::vector<double>{100000.0, 1.0}));
}

// Fitting inputs: T, w, p_in, zeta, gate.
class Fitting : public ::testing::Test {
protected:
    FlowBlock block{"Palvero"};
};

TEST_F(Fitting, StartupGate) {
    EXPECT_EQ(block({320.0, 10.0, refP, 2.0, 5.0}), (std::vector<double>{298.15, 100000.0}));
    for (double g : {5.0000001, nan}) {
        EXPECT_EQ(block({320.0, 10.0, refP, 2.0, g})[0], 320.0) << g;
    }
}

TEST_F(Fitting, LossFromReferenceDensity) {
    // zeta * rho * w^2 / 2 = 2 * 5 * 100 / 2 = 500 Pa at the reference state.
    for (double w : {10.0, -10.0}) {
        const auto y = block({refT, w, refP, 2.0, 10.0});
        EXPECT_NEAR(y[1], refP - 500.0, 1e-6) << w;
        EXPECT_EQ(y[0], refT);
    }
    EXPECT_TRUE(sameBits(block({refT, 3.0, refP, 1.5, 10.0})[1], block({refT, -3.0, refP, 1.5, 10.0})[1]));
    EXPECT_EQ(block({refT, 0.0, refP, 2.0, 10.0})[1], refP);
    EXPECT_EQ(block({refT, 10.0, refP, 0.0, 10.0})[1], refP);
    EXPECT_GT(block({refT, 10.0, refP, -2.0, 10.0})[1], refP);
}

TEST_F(Fitting, TemperaturePassesBitForBit) {
    const double payloadNan = std::nan("0x5a5");
    for (double T : {payloadNan, 287.123456789, -0.0}) {
        EXPECT_TRUE(sameBits(block({T, 5.0, 1e6, 1.0, 10.0})[0], T));
    }
}

}  // namespace
