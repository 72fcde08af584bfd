// Cases registered to pass only when ctest's pass pattern (msp_discover_tests)
// judges the run failed. Two end with status 0 before GoogleTest reports them,
// past the guard's exit handler; the others get their OK line and then the program
// fails, skips, or ends otherwise than with status 0; the last are disabled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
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

// How the process ends after the completed line, as a sanitizer's report from a
// static destructor or a failing exit handler would end it.
enum class End { Normally, StatusOne, Signal };
End endAfterTheReport = End::Normally;

struct EndsAfterTheReport {
  ~EndsAfterTheReport() {
    if (endAfterTheReport == End::StatusOne) _exit(1);
    if (endAfterTheReport == End::Signal) std::raise(SIGABRT);
  }
} endsAfterTheReport;

TEST(FailsAfterItsOk, StaticDestructorEndsWithStatusOne) {
  endAfterTheReport = End::StatusOne;
}

TEST(FailsAfterItsOk, StaticDestructorEndsBySignal) {
  endAfterTheReport = End::Signal;
}

// Nothing in this suite skips: a skip is a test that did not run.
TEST(Skips, SkipsItself) {
  GTEST_SKIP() << "a test that does not run must not pass";
}

// Nor is anything disabled: a disabled test fails, even one whose body passes.
TEST(Disabled, DISABLED_PassesWhenRun) {}

TEST(DISABLED_DisabledSuite, PassesWhenRun) {}

}  // namespace
