// The inequality flags and locks, driven through the stand-in host.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "host/engine.hpp"

using msp::host::Plugin;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct FlagCase {
  // The two inputs of one step, the flag expected on output 0, and the value expected on output 1,
  // which in every case is the first input.
  double in0, in1, flag, copy;
};

class InequalityFlag : public ::testing::TestWithParam<const char*> {};

TEST_P(InequalityFlag, FlagsDifferenceAndCopiesInput) {
  Plugin p = Plugin::load(GetParam());
  p.start();
  // NaN against anything, itself included, flags 1, while 0.0 against -0.0 and infinity against
  // itself flag 0. std::nextafter(1.0, 2.0) is the next double above 1.0, so even the smallest
  // difference flags.
  const FlagCase cases[] = {
      {5.0, 5.0, 0.0, 5.0},   {5.0, 4.0, 1.0, 5.0},   {0.0, -0.0, 0.0, 0.0},
      {kInf, kInf, 0.0, kInf}, {kNaN, kNaN, 1.0, kNaN}, {kNaN, 3.0, 1.0, kNaN},
      {1.0, std::nextafter(1.0, 2.0), 1.0, 1.0}, {-kInf, kInf, 1.0, -kInf},
  };
  for (const FlagCase& c : cases) {
    auto y = p.step({c.in0, c.in1});
    EXPECT_EQ(y[0], c.flag) << c.in0 << " vs " << c.in1;
    // Compared as bits, because EXPECT_EQ on doubles fails for NaN and cannot tell -0.0 from 0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(y[1]), std::bit_cast<uint64_t>(c.copy));
  }
  // A NaN payload passes bit for bit.
  const double payload = std::bit_cast<double>(0x7ff80000deadbeefULL);
  auto y = p.step({payload, 0.0});
  EXPECT_EQ(std::bit_cast<uint64_t>(y[1]), 0x7ff80000deadbeefULL);
  p.terminate();
}

INSTANTIATE_TEST_SUITE_P(Blocks, InequalityFlag, ::testing::Values("Corvanti2", "Dulmesk", "Ervanto"));

class Lock : public ::testing::TestWithParam<const char*> {};

TEST_P(Lock, ForcesOneOnlyForExactlyOne) {
  Plugin p = Plugin::load(GetParam());
  p.start();
  struct Case {
    double in0, in1, out;
  };
  // Output is 1.0 only when the second input is exactly 1.0, whatever the first, NaN included.
  // Otherwise the first input passes with its sign of zero, so 0.0, 2.0, NaN and the double just
  // below 1.0 do not lock.
  const Case cases[] = {{0.3, 1.0, 1.0}, {kNaN, 1.0, 1.0}, {0.3, 0.0, 0.3}, {0.3, 2.0, 0.3},
                        {0.3, std::nextafter(1.0, 0.0), 0.3}, {0.3, kNaN, 0.3}, {-0.0, -0.0, -0.0}};
  for (const Case& c : cases) {
    auto y = p.step({c.in0, c.in1});
    EXPECT_EQ(std::bit_cast<uint64_t>(y[0]), std::bit_cast<uint64_t>(c.out)) << c.in0 << ", " << c.in1;
  }
  // Checked with isnan rather than bits, so any NaN the block passes is accepted.
  EXPECT_TRUE(std::isnan(p.step({kNaN, 0.0})[0]));
}

INSTANTIATE_TEST_SUITE_P(Blocks, Lock, ::testing::Values("Corvanti3", "Corvanti1"));

}  // namespace
