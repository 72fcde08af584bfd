// Linked as an object into every test program, so the guard holds from the start
// whatever main the program has: a program that calls exit before runAllTests or
// completed returned fails. The completed line covers the ends the guard cannot see.
#include "tests/common/early_exit_guard.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define MSP_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MSP_TEST_ASAN 1
#endif
#endif
#ifdef MSP_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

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
  const int status = RUN_ALL_TESTS();
  if (status == 0) {
#ifdef MSP_TEST_ASAN
    // A leak found at exit would only change the exit status: check now, so that
    // a leak ends the process before the line as well.
    __lsan_do_leak_check();
#endif
    std::printf("%s\n", MSP_COMPLETED_LINE);
    std::fflush(stdout);
  }
  return completed(status);
}

int completed(int status) {
  finished = true;
  return status;
}

}  // namespace msp::test
