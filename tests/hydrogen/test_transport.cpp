#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    // Dilute-gas term alone at 293.15 K: the zero-density value less its enhancement.
    EXPECT_NEAR(hydrogenThermalConductivity(0.0, 293.15) - zeroDensityEnhancement(293.15), 0.18325, 0.000005);
    EXPECT_NEAR(hydrogenThermalConductivity(20.0, 293.15), 0.2059, 0.00005);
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

}  // namespace
