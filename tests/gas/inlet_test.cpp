// Inlet-enthalpy blocks Ombrisk and Rostavi (one step, two deliverables).
#include <gtest/gtest.h>

#include <cmath>

#include "hydrogen/eos.hpp"
#include "tests/gas/gas_reference.hpp"

using namespace gastest;

namespace {

class InletEnthalpy : public testing::TestWithParam<const char*> {};

TEST_P(InletEnthalpy, ReferenceStates) {
    Block block(GetParam());
    for (const ReferenceState& s : reference) {
        SCOPED_TRACE(s.T);
        EXPECT_TRUE(near(block({s.T, s.p, 1.0})[0], s.h, 1e-8));
    }
}

TEST_P(InletEnthalpy, EnableFlag) {
    Block block(GetParam());
    const ReferenceState& s = reference[2];
    // Only an exact zero disables, also ahead of a NaN temperature.
    for (const double e : {0.0, -0.0}) {
        EXPECT_EQ(block({s.T, s.p, e})[0], 0.0);
        EXPECT_EQ(block({NaN, s.p, e})[0], 0.0);
    }
    const double h = block({s.T, s.p, 1.0})[0];
    EXPECT_TRUE(near(h, s.h, 1e-8));
    EXPECT_EQ(block({s.T, s.p, 2.0})[0], h);
    EXPECT_EQ(block({s.T, s.p, NaN})[0], h);
}

TEST_P(InletEnthalpy, ZeroPressureIsTakenAsTenMegapascal) {
    Block block(GetParam());
    const double at1e7 = block({300.0, 1.0e7, 1.0})[0];
    EXPECT_GT(at1e7, 3.0e6);
    EXPECT_EQ(block({300.0, 0.0, 1.0})[0], at1e7);
    EXPECT_EQ(block({300.0, -0.0, 1.0})[0], at1e7);
    // Anything else is used as given, a negative pressure too: its density is negative.
    EXPECT_NE(block({300.0, 1.0, 1.0})[0], at1e7);
    const double rhoNegative = densityByBisection(-1e5, 300.0, -1.0, 0.0);
    EXPECT_TRUE(near(block({300.0, -1e5, 1.0})[0], hydrogen::hydrogenEnthalpy(rhoNegative, 300.0), 1e-12));
    // A NaN pressure leaves the density at the solver's start value.
    EXPECT_EQ(block({300.0, NaN, 1.0})[0], hydrogen::hydrogenEnthalpy(20.4, 300.0));
}

TEST_P(InletEnthalpy, LowTemperatureGuard) {
    Block block(GetParam());
    EXPECT_EQ(block({9.999, 1.0e6, 1.0})[0], 0.0);
    EXPECT_EQ(block({-Inf, 1.0e6, 1.0})[0], 0.0);
    EXPECT_NE(block({10.0, 1.0e6, 1.0})[0], 0.0);  // strict comparison: 10 K computes
    EXPECT_TRUE(std::isnan(block({NaN, 1.0e6, 1.0})[0]));
}

INSTANTIATE_TEST_SUITE_P(Blocks, InletEnthalpy, testing::Values("Ombrisk", "Rostavi"));

}  // namespace
