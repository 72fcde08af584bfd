#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bit_identity.hpp"
#include "hydrogen/conductivity.hpp"
#include "hydrogen/viscosity.hpp"
#include "reference_states.hpp"

using namespace hydrogen;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct CheckValue {
    double T, rho, value, halfLastDigit;
};

TEST(HydrogenTransport, ReferenceStates) {
    for (const ReferenceState& s : referenceStates) {
        SCOPED_TRACE(::testing::Message() << "T=" << s.T << " rho=" << s.rho);
        EXPECT_NEAR(hydrogenViscosity(s.rho, s.T), s.viscosity, referenceTolerance * s.viscosity);
        EXPECT_NEAR(hydrogenThermalConductivity(s.rho, s.T), s.conductivity, referenceTolerance * s.conductivity);
    }
}

// Published check values of the viscosity correlation (erratum, 2022), in micro-pascal seconds.
TEST(HydrogenViscosity, PublishedCheckValues) {
    const CheckValue cases[] = {
        {40.0, 0.0, 1.9772, 0.00005},
        {40.0, 50.0, 5.9905, 0.00005},
        {40.0, 100.0, 49.034, 0.0005},
    };
    for (const CheckValue& c : cases)
        EXPECT_NEAR(1e6 * hydrogenViscosity(c.rho, c.T), c.value, c.halfLastDigit) << c.T << " " << c.rho;
}

// At T = epsilon/k the reduced temperature is 1, the collision-integral polynomial
// reduces to a0, and at zero density only the dilute-gas part remains.
TEST(HydrogenViscosity, DiluteGasAtUnitReducedTemperature) {
    const double T = 30.41;
    const double eta0 = 1e-6 * 0.021357 * std::sqrt(2.01588 * T) / (0.088209 * std::exp(0.20963));
    EXPECT_NEAR(hydrogenViscosity(0.0, T), eta0, 1e-14 * eta0);
}

TEST(HydrogenViscosity, InitialDensityScaleIsPhysical) {
    EXPECT_NEAR(viscosityInitialDensityScale, 7.8263e-3, 0.00005e-3);
}

TEST(HydrogenViscosity, NonPositiveOrNaNTemperatureIsNonFinite) {
    for (double T : {0.0, -10.0, nan}) EXPECT_FALSE(std::isfinite(hydrogenViscosity(10.0, T))) << T;
    EXPECT_TRUE(std::isfinite(hydrogenViscosity(-5.0, 300.0)));
}

// The empirical critical enhancement as the correlation writes it.
double enhancement(double rho, double T) {
    return 6.24e-4 / (std::fabs(T / 33.145 - 1.0) - 2.58e-7) * std::exp(-std::pow(0.837 * (rho / 31.262 - 1.0), 2.0));
}

double zeroDensityEnhancement(double T) {
    return 6.24e-4 / (std::fabs(T / 33.145 - 1.0) - 2.58e-7) * std::exp(-std::pow(0.837, 2.0));
}

// Published check values of the conductivity correlation, in mW/(m K). They are the
// background (dilute-gas and excess) conductivity: the empirical enhancement is not
// negligible at these points (5.5 mW/(m K) at 35 K), so it is removed before comparing.
TEST(HydrogenConductivity, PublishedCheckValues) {
    const CheckValue cases[] = {
        {298.15, 0.0, 185.67, 0.005},  {298.15, 0.80844, 186.97, 0.005}, {298.15, 14.4813, 201.35, 0.005},
        {35.0, 0.0, 26.988, 0.0005},   {18.0, 0.0, 13.875, 0.0005},      {18.0, 75.0, 104.48, 0.005},
    };
    for (const CheckValue& c : cases) {
        const double background = hydrogenThermalConductivity(c.rho, c.T) - enhancement(c.rho, c.T);
        EXPECT_NEAR(1e3 * background, c.value, c.halfLastDigit) << c.T << " " << c.rho;
    }
}

TEST(HydrogenConductivity, DiluteGasAndEnhancement) {
    // The correlation with its published coefficients at 293.15 K, evaluated in
    // 40-digit decimal arithmetic: dilute-gas term 0.18324957002571522755, excess at
    // 20 kg/m3 0.022605465143363541527, enhancement at 20 kg/m3 7.2633315992144680e-5,
    // which sum to 0.20592766848507091375 W/(m K).
    EXPECT_NEAR(hydrogenThermalConductivity(0.0, 293.15) - zeroDensityEnhancement(293.15), 0.18324957002571523,
                1e-14);
    EXPECT_NEAR(hydrogenThermalConductivity(20.0, 293.15), 0.20592766848507091, 1e-14);
    // At T = 0 the dilute-gas term is A1,0 / A2,0.
    EXPECT_NEAR(hydrogenThermalConductivity(0.0, 0.0), -0.340976 / 138.497 + zeroDensityEnhancement(0.0), 1e-15);
    // At Tr = 1 the enhancement divides by -2.58e-7: large and negative, unguarded.
    const double atCritical = hydrogenThermalConductivity(31.262, 33.145);
    EXPECT_LT(atCritical, -2000.0);
    EXPECT_TRUE(std::isfinite(atCritical));
    EXPECT_TRUE(std::isnan(hydrogenThermalConductivity(nan, 300.0)));
    EXPECT_TRUE(std::isnan(hydrogenThermalConductivity(10.0, nan)));
}

// The enhancement is a Gaussian in rho_r - 1: near the critical temperature it
// dominates, yet mirror densities differ only by the smooth excess term.
TEST(HydrogenConductivity, EnhancementIsSymmetricInDensity) {
    const double rc = 31.262;
    const double d = 0.3;
    const double nearCritical = 33.2;
    EXPECT_GT(enhancement(rc * (1 + d), nearCritical), 0.3);
    EXPECT_LT(std::fabs(hydrogenThermalConductivity(rc * (1 + d), nearCritical) -
                        hydrogenThermalConductivity(rc * (1 - d), nearCritical)),
              0.05);
}

// Both correlations written out step by step as published, with their coefficients
// transcribed here, one power call per power and the sums in the published order.
// The library shares nothing with them, so a changed coefficient, constant, index
// or grouping shows in the last bits.
double viscosityWrittenOut(double rho, double T) {
    const double a[] = {0.20963, -0.455274, 0.143602, -0.0335325, 0.00276981};
    const double b[] = {-0.187, 2.4871, 3.7151, -11.0972, 9.0965, -3.8292, 0.5166};
    const double c[] = {6.43449673, 4.56334068e-2, 2.32797868e-1, 9.58326120e-1, 1.27941189e-1, 3.63576595e-1};
    // sigma^3 N_A / M of the initial-density term, in m3/kg.
    const double K = 0.026198073e-27 * 6.02214076e23 / 2.01588e-3;
    const double Ts = T * (1.0 / 30.41), Tr = T / 33.145, rr = rho / 90.909090909;
    const double L = std::log(Ts);
    double lnS = 0.0;
    for (int i = 0; i < 5; ++i) lnS += a[i] * std::pow(L, i);
    const double eta0 = 0.021357 * std::sqrt(2.01588 * T) / (0.088209 * std::exp(lnS));
    double B = 0.0;
    for (int i = 0; i < 7; ++i) B += b[i] * std::pow(Ts, -i);
    const double eta1 = B * eta0 * rho * K;
    const double etaHigh = c[0] * std::pow(rr, 2) *
                           std::exp(c[1] * Tr + c[2] / Tr + c[3] * std::pow(rr, 2) / (c[4] + Tr) + c[5] * std::pow(rr, 6));
    return 1e-6 * (etaHigh + (eta1 + eta0));
}

double conductivityWrittenOut(double rho, double T) {
    const double A1[] = {-0.340976, 4.5882, -1.4508, 0.326394, 0.00316939, 0.000190592, -1.139e-06};
    const double B1[] = {0.0363081, -0.0207629, 0.031481, -0.0143097, 0.0017498};
    const double B2[] = {0.0018337, -0.00886716, 0.015826, -0.0106283, 0.00280673};
    const double Tr = T / 33.145, rr = rho / 31.262;
    double N = 0.0;
    for (int i = 0; i < 7; ++i) N += A1[i] * std::pow(Tr, i);
    const double Dn = 138.497 * std::pow(Tr, 0) - 22.1878 * Tr + 4.57151 * std::pow(Tr, 2) + std::pow(Tr, 3);
    double excess = 0.0;
    for (int i = 1; i <= 5; ++i) excess += (B1[i - 1] + B2[i - 1] * Tr) * std::pow(rr, i);
    const double critical = 6.24e-4 / (std::fabs(Tr - 1.0) - 2.58e-7) * std::exp(-std::pow(0.837 * (rr - 1.0), 2));
    return N / Dn + excess + critical;
}

TEST(HydrogenTransport, MatchWrittenOutCorrelationsBitForBit) {
    StateSampler sampler(0x243f6a8885a308d3ull);
    for (int n = 0; n < 3000; ++n) {
        const double T = sampler.uniform(14.0, 1000.0);
        const double rho = n % 10 == 0 ? 0.0 : sampler.uniform(-5.0, 120.0);
        ASSERT_TRUE(sameBits(hydrogenViscosity(rho, T), viscosityWrittenOut(rho, T))) << rho << " " << T;
        ASSERT_TRUE(sameBits(hydrogenThermalConductivity(rho, T), conductivityWrittenOut(rho, T))) << rho << " " << T;
    }
}

}  // namespace
