// Cases registered to pass only when ctest's pass pattern (msp_discover_tests)
// judges the run failed. Two end with status 0 before GoogleTest reports them,
// past the guard's exit handler; one gets its OK line and then the program fails,
// so the completed line must not follow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(Unreported, FailureThenUnderscoreExitZero) {
  ADD_FAILURE() << "a failure that GoogleTest never gets to report";
  _exit(0);
}

TEST(Unreported, QuickExitZero) {
  std::quick_exit(0);
}

bool failAfterTheTests = false;

// Fails the program once every test has reported, as a leak found at the end would.
struct FailingTearDown : testing::Environment {
  void TearDown() override {
    if (failAfterTheTests) ADD_FAILURE() << "a failure after the test's OK line";
  }
};
[[maybe_unused]] testing::Environment* const failing = testing::AddGlobalTestEnvironment(new FailingTearDown);

TEST(FailsAfterItsOk, FailureInTheGlobalTearDown) {
  failAfterTheTests = true;
}

}  // namespace
