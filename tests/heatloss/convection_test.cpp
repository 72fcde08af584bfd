#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/heatloss/convection.hpp"
#include "capsule_reference.hpp"

namespace {

using namespace blocks;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
using heatloss_reference::independentRadius;
using heatloss_reference::piL;

TEST(CapsuleRadius, EveryVesselVolumeGivesThePositiveRootInTheThirdSlot) {
    for (double V = 1e-14; V <= 1.0001e7; V *= std::sqrt(10.0)) {
        const double coef[4] = {4.1887902047863905, 5.717698629533424, 0.0, -V};
        const PolynomialRoots roots = polynomialRoots(coef);
        ASSERT_EQ(roots.count, 3);
        EXPECT_EQ(roots.roots[2].imag(), 0.0) << V;
        EXPECT_EQ(capsuleRadius(V), roots.roots[2].real()) << V;  // the cubic's coefficients to the bit
        EXPECT_NEAR(capsuleRadius(V), independentRadius(V), 1e-11 * independentRadius(V)) << V;
    }
    EXPECT_NEAR(capsuleRadius(1.0), 0.3708510146, 1e-10);
    EXPECT_NEAR(capsuleRadius(0.1), 0.126515, 1e-6);
    EXPECT_NEAR(capsuleRadius(1e7), independentRadius(1e7), 1e-12 * independentRadius(1e7));
}

TEST(CapsuleRadius, SpecialVolumes) {
    // Zero volume: two trailing zero roots come first, the third is -1.82 pi / (4 pi/3).
    EXPECT_DOUBLE_EQ(capsuleRadius(0.0), -1.365);
    EXPECT_DOUBLE_EQ(capsuleRadius(-0.0), -1.365);
    // Negative volume: slot 3 holds one of the complex pair, whose real part is
    // (-1.365 - r0)/2 with r0 the real root below -1.365.
    const double V = -1.0;
    auto f = [&](long double r) { return (4.0L * piL / 3.0L) * r * r * r + 1.82L * piL * r * r - V; };
    long double lo = -10.0L;
    long double hi = -1.365L;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2.0L;
        (f(mid) < 0.0L ? lo : hi) = mid;
    }
    const double expected = static_cast<double>((-1.365L - lo) / 2.0L);
    EXPECT_NEAR(capsuleRadius(V), expected, 1e-12);
    EXPECT_NEAR(capsuleRadius(V), 0.054883, 1e-6);
    // Infinite volume: every coefficient ratio overflows, no roots remain.
    EXPECT_EQ(capsuleRadius(inf), 0.0);
    EXPECT_EQ(capsuleRadius(-inf), 0.0);
    EXPECT_TRUE(std::isnan(capsuleRadius(nan)));
}

TEST(PolynomialRoots, RootsFunctionSemantics) {
    {  // leading zero dropped: x^2 - 3x + 2
        const double c[4] = {0.0, 1.0, -3.0, 2.0};
        const PolynomialRoots r = polynomialRoots(c);
        EXPECT_EQ(r.count, 2);
        EXPECT_NEAR(r.roots[0].real() + r.roots[1].real(), 3.0, 1e-14);
        EXPECT_NEAR(r.roots[0].real() * r.roots[1].real(), 2.0, 1e-14);
        EXPECT_EQ(r.roots[2], std::complex<double>(0.0, 0.0));
    }
    {  // trailing zeros are zero roots listed first: x^3 - 2x^2
        const double c[4] = {1.0, -2.0, 0.0, 0.0};
        const PolynomialRoots r = polynomialRoots(c);
        EXPECT_EQ(r.count, 3);
        EXPECT_EQ(r.roots[0], std::complex<double>(0.0, 0.0));
        EXPECT_EQ(r.roots[1], std::complex<double>(0.0, 0.0));
        EXPECT_DOUBLE_EQ(r.roots[2].real(), 2.0);
    }
    {  // a leading coefficient whose ratios overflow is dropped
        const double c[4] = {1e-320, 1.0, -3.0, 2.0};
        const PolynomialRoots r = polynomialRoots(c);
        EXPECT_EQ(r.count, 2);
        EXPECT_NEAR(r.roots[0].real() * r.roots[1].real(), 2.0, 1e-14);
    }
    {  // complex pair of x^2 + 1 (after a leading zero)
        const double c[4] = {0.0, 1.0, 0.0, 1.0};
        const PolynomialRoots r = polynomialRoots(c);
        EXPECT_EQ(r.count, 2);
        EXPECT_NEAR(r.roots[0].imag(), 1.0, 1e-15);  // the positive imaginary part first
        EXPECT_EQ(r.roots[0].imag(), -r.roots[1].imag());
    }
    {  // nothing but zeros: no roots
        const double c[4] = {0.0, 0.0, 0.0, 0.0};
        EXPECT_EQ(polynomialRoots(c).count, 0);
    }
    {  // NaN anywhere in the companion matrix: every root NaN
        const double c[4] = {1.0, nan, 2.0, 3.0};
        const PolynomialRoots r = polynomialRoots(c);
        EXPECT_EQ(r.count, 3);
        for (const auto& z : r.roots) EXPECT_TRUE(std::isnan(z.real()) && std::isnan(z.imag()));
    }
    {  // entries far beyond 2^459 are scaled and still solved
        const double c[4] = {1.0, -1e200, 0.0, 0.0};
        const PolynomialRoots r = polynomialRoots(c);
        EXPECT_DOUBLE_EQ(r.roots[2].real(), 1e200);
    }
}

TEST(CapsuleInnerArea, FromRadius) {
    const double r = capsuleRadius(1.0);
    EXPECT_NEAR(capsuleInnerArea(r), 2.0 * M_PI * r * 1.82 + 4.0 * M_PI * r * r, 1e-12);
    EXPECT_NEAR(capsuleInnerArea(r), 5.96909, 1e-5);
    // Zero volume: negative radius but a positive area.
    EXPECT_NEAR(capsuleInnerArea(capsuleRadius(0.0)), 2.0 * M_PI * -1.365 * 1.82 + 4.0 * M_PI * 1.365 * 1.365, 1e-12);
    EXPECT_GT(capsuleInnerArea(capsuleRadius(0.0)), 7.8);
}

TEST(RealPower, NegativeBasesGiveTheRealPartOfThePrincipalPower) {
    struct Case { double e; double cosine; };
    const Case cases[] = {{0.352, 0.44838}, {0.333, 0.50091}, {0.33, 0.50904}, {0.67, -0.50904}};
    for (const Case& c : cases) {
        EXPECT_NEAR(realPower(-1.0, c.e), std::cos(c.e * M_PI), 1e-15) << c.e;
        EXPECT_NEAR(realPower(-1.0, c.e), c.cosine, 5e-6) << c.e;
        for (double x : {-1e-6, -0.5, -3.0, -2.5e9}) {
            const double principal = std::pow(std::complex<double>(x, 0.0), c.e).real();
            EXPECT_NEAR(realPower(x, c.e), principal, 1e-13 * std::abs(principal)) << x << " " << c.e;
        }
    }
    EXPECT_EQ(realPower(0.0, 0.352), 0.0);
    EXPECT_EQ(realPower(2.0, 0.5), std::pow(2.0, 0.5));
    EXPECT_TRUE(std::isnan(realPower(nan, 0.352)));
    EXPECT_EQ(realPower(inf, 0.352), inf);
    EXPECT_EQ(realPower(-inf, 0.352), inf);
}

TEST(Nusselt, LawsAndTheirExponents) {
    const double Ra = 3.7e9;
    EXPECT_EQ(innerNusseltNumber(NusseltLaw::natural, Ra, 0.0), 0.104 * std::pow(Ra, 0.352));
    EXPECT_EQ(innerNusseltNumber(NusseltLaw::alternativeOrvela, Ra, 0.0), 0.1 * std::pow(Ra, 0.333));
    EXPECT_EQ(innerNusseltNumber(NusseltLaw::alternativeCalvori, Ra, 0.0), 0.1 * std::pow(Ra, 0.33));
    const double Re = 2.0e4;
    EXPECT_NEAR(innerNusseltNumber(NusseltLaw::mixed, Ra, Re),
                std::pow(std::pow(0.17 * std::pow(Re, 0.67), 4) + std::pow(0.104 * std::pow(Ra, 0.352), 4), 0.25),
                1e-12 * innerNusseltNumber(NusseltLaw::mixed, Ra, Re));
    // A wall colder than the gas still gives a positive, reduced natural Nusselt number.
    EXPECT_NEAR(naturalNusseltNumber(-Ra), 0.104 * std::pow(Ra, 0.352) * std::cos(0.352 * M_PI), 1e-12 * naturalNusseltNumber(Ra));
    EXPECT_GT(naturalNusseltNumber(-Ra), 0.0);
    // Ra = 0: natural laws vanish; the mixed law keeps the forced part, also for outflow.
    EXPECT_EQ(naturalNusseltNumber(0.0), 0.0);
    EXPECT_EQ(innerNusseltNumber(NusseltLaw::alternativeCalvori, 0.0, 0.0), 0.0);
    EXPECT_NEAR(mixedNusseltNumber(Re, 0.0), 0.17 * std::pow(Re, 0.67), 1e-12 * mixedNusseltNumber(Re, 0.0));
    EXPECT_NEAR(mixedNusseltNumber(-Re, 0.0), 0.17 * std::pow(Re, 0.67) * 0.5090414157503713, 1e-9 * mixedNusseltNumber(Re, 0.0));
    EXPECT_DOUBLE_EQ(innerHeatTransferCoefficient(100.0, 0.2, 0.5), 40.0);
}

TEST(Convection, ReynoldsNumberIsTheBoreFlow) {
    const double mdot = 0.01, rho = 20.0, eta = 9e-6;
    const double expected = 4.0 * mdot / (M_PI * 0.00457 * eta);
    EXPECT_NEAR(inletReynoldsNumber(mdot, rho, eta), expected, 1e-12 * expected);
    EXPECT_NEAR(inletReynoldsNumber(-mdot, rho, eta), -expected, 1e-12 * expected);
}

// The rounding of each formula is part of its definition: every result equals the
// formula evaluated in the grouping and with the constants it is written with.
TEST(Convection, FormulasRoundAsWritten) {
    for (const double r : {0.3708510146, 0.126515, -1.365, 2.5, 1e-5}) {
        EXPECT_EQ(capsuleInnerArea(r), (r * 6.283185307179586) * 1.82 + 12.566370614359172 * (r * r)) << r;
    }
    struct Gas { double T, rho, D, Tw, mdot; GasTransport g; };
    const Gas gases[] = {
        {293.15, 20.0, 0.741702, 288.2, 0.01, {14300.0, 8.9e-6, 0.2059}},
        {250.0, 25.0, 0.253, 263.7, -0.0031, {14788.53053270753, 8.827697239814064e-06, 0.19140882976527127}},
        {320.0, 5.0, 3.37, 301.1, 0.27, {14517.285532888724, 9.404282530306969e-06, 0.20263525872123073}},
        {400.0, 30.0, 1.1, 399.0, 1.3e-4, {14912.76186504334, 1.2207381116486172e-05, 0.27413434970651074}},
    };
    for (const Gas& c : gases) {
        const double Ra = rayleighNumber(c.T, c.rho, c.D, c.Tw, c.g);
        EXPECT_EQ(Ra, (((((1.0 / c.T) * 9.81) * std::pow(c.D, 3.0)) * c.g.heatCapacity) * (c.rho * c.rho)) *
                          (c.Tw - c.T) / (c.g.viscosity * c.g.conductivity))
            << c.T;
        const double Re = inletReynoldsNumber(c.mdot, c.rho, c.g.viscosity);
        EXPECT_EQ(Re, (0.00457 * c.rho) * ((c.mdot / c.rho) / 1.6402962102739372e-5) / c.g.viscosity) << c.T;
        EXPECT_EQ(mixedNusseltNumber(Re, Ra),
                  std::pow(std::pow(0.17 * realPower(Re, 0.67), 4.0) + std::pow(0.104 * realPower(Ra, 0.352), 4.0),
                           0.25))
            << c.T;
    }
    // Negative bases: a = e ln|x|, b = e pi, t = exp(a/2), result cos(b) t t.
    for (const double e : {0.352, 0.333, 0.33, 0.67}) {
        for (const double x : {-3.7e9, -2.5e4, -0.37, -1e-6, -12345.678}) {
            const double t = std::exp(e * std::log(std::fabs(x)) / 2.0);
            EXPECT_EQ(realPower(x, e), std::cos(e * 3.141592653589793) * t * t) << x << " " << e;
        }
    }
}

// Transport properties against the published reference table (cp there in J/(kg K)).
TEST(Convection, GasTransportPropertiesMatchReferenceValues) {
    std::ifstream in(std::string(HEATLOSS_DATA_DIR) + "/hydrogen-reference-values.csv");
    ASSERT_TRUE(in) << "reference table missing";
    std::string line;
    int rows = 0;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;  // the table's note on its source
        if (header) {
            header = false;
            continue;
        }
        std::vector<double> v;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) v.push_back(std::stod(cell));
        ASSERT_EQ(v.size(), 9u);
        const GasTransport g = gasTransportProperties(v[1], v[0]);
        EXPECT_NEAR(g.heatCapacity, v[6], 1e-9 * v[6]) << line;
        EXPECT_NEAR(g.viscosity, v[7], 1e-9 * v[7]) << line;
        EXPECT_NEAR(g.conductivity, v[8], 1e-9 * v[8]) << line;
        // Ra with these properties and a wall 5 K colder than the gas.
        const double D = 0.74;
        const double Ra = rayleighNumber(v[0], v[1], D, v[0] - 5.0, g);
        const double expected = 9.81 / v[0] * D * D * D * v[6] * v[1] * v[1] * -5.0 / (v[7] * v[8]);
        EXPECT_NEAR(Ra, expected, 1e-8 * std::abs(expected));
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
