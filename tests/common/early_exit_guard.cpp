// Linked as an object into every test program, so the guard holds from the start
// whatever main the program has: a program that ends any other way than through
// runAllTests or completed fails.
#include "tests/common/early_exit_guard.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool finished = false;

// Runs among the exit handlers: the status asked for does not count, only
// whether the tests got to their report.
void refuseEarlyEnd() {
  if (finished) return;
  std::fflush(stdout);
  std::fprintf(stderr, "\nTEST PROGRAM ENDED EARLY: the process exited before the tests finished and reported\n");
  std::fflush(stderr);
  _exit(MSP_EARLY_EXIT_STATUS);
}

[[maybe_unused]] const int armed = std::atexit(refuseEarlyEnd);

}  // namespace

namespace msp::test {

int runAllTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return completed(RUN_ALL_TESTS());
}

int completed(int status) {
  finished = true;
  return status;
}

}  // namespace msp::test
