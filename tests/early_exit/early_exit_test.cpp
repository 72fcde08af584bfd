// Cases that end the process in the middle of a test: each must fail the program
// through the guard every test program carries (see expect_early_exit.cmake).
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau,
                        double* work, const int* lwork, int* info);

namespace {

// The column-pivoted QR the two-variable solver uses, with a workspace one short of
// the 3n + 1 it needs: reference LAPACK prints a line and exits with status 0.
TEST(EndsEarly, LapackIllegalArgument) {
  const int m = 6, n = 2, lwork = 3 * n;
  double a[m * n] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};
  int jpvt[n] = {0, 0};
  double tau[n], work[3 * n + 1];
  int info = 0;
  dgeqp3_(&m, &n, a, &m, jpvt, tau, work, &lwork, &info);
  ADD_FAILURE() << "LAPACK returned from an illegal argument with info " << info;
}

TEST(EndsEarly, ExitZeroInATest) {
  std::exit(0);
}

}  // namespace
