/*
 * Stopping tests and damped least-squares steps for the Levenberg-Marquardt loops in the header,
 * with norms and Householder work done by reference BLAS/LAPACK. The test overloads reduce
 * gradient, point and step to scalars (absolute values in 1D, largest |g_j| and dnrm2 norms in 2D)
 * for one test before the first trial and another after each trial. The step functions factor the
 * damped system by QR, apply Q^T to the right-hand side and solve for the step.
 */
#include "hydrogen/levenberg_marquardt.hpp"

#include <cstddef>

// Reference LAPACK/BLAS, Fortran calling convention (LP64 integers).
extern "C" {
double dnrm2_(const int* n, const double* x, const int* incx);
void dlarfg_(const int* n, double* alpha, double* x, const int* incx, double* tau);
// The trailing size_t is the hidden length of the character argument, passed by value after the
// others as Fortran compilers expect.
void dlarf_(const char* side, const int* m, const int* n, const double* v, const int* incv,
            const double* tau, double* c, const int* ldc, double* work, std::size_t sideLength);
void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau,
             double* work, const int* lwork, int* info);
}

namespace hydrogen {
namespace {

using Exit = LevenbergMarquardtExit;
constexpr int one = 1;

Exit initialTest(double gradientMeasure, double G0, int evaluations, int maxEvaluations) {
    const LevenbergMarquardtOptions& o = levenbergMarquardtOptions;
    if (gradientMeasure <= o.optimalityTolerance * G0) return Exit::gradientSmall;
    if (evaluations > maxEvaluations) return Exit::limitExceeded;
    return Exit::continueIterating;
}

Exit iterationTest(double gradientMeasure, double G0, double delta, double pointMeasure,
                   double stepMeasure, int evaluations, int maxEvaluations, int iterations) {
    const LevenbergMarquardtOptions& o = levenbergMarquardtOptions;
    if (gradientMeasure <= o.optimalityTolerance * G0) return Exit::gradientSmall;
    if (evaluations > maxEvaluations) return Exit::limitExceeded;
    if (iterations > o.maxIterations - 1) return Exit::limitExceeded;
    // Adding differenceStep keeps the threshold above zero when the point is zero.
    if (stepMeasure < o.stepTolerance * (pointMeasure + o.differenceStep)) return Exit::stepSmall;
    if (delta <= o.functionTolerance) return Exit::functionChangeSmall;
    return Exit::continueIterating;
}

// The test is evaluations > max, so a 1D solve stops on reaching 200 evaluations and a 2D solve on
// reaching 400.
constexpr int maxEvaluations1D = levenbergMarquardtOptions.maxEvaluationsPerVariable - 1;
constexpr int maxEvaluations2D = 2 * levenbergMarquardtOptions.maxEvaluationsPerVariable - 1;

}  // namespace

LevenbergMarquardtExit checkStoppingCriteria(double g, double G0, int evaluations) {
    return initialTest(std::fabs(g), G0, evaluations, maxEvaluations1D);
}

LevenbergMarquardtExit checkStoppingCriteria(double g, double G0, double delta, double x,
                                             double dx, int evaluations, bool /*accepted*/,
                                             int iterations) {
    return iterationTest(std::fabs(g), G0, delta, std::fabs(x), std::fabs(dx), evaluations,
                         maxEvaluations1D, iterations);
}

LevenbergMarquardtExit checkStoppingCriteria(const Vector2& g, double G0, int evaluations) {
    return initialTest(detail::maxAbs(g), G0, evaluations, maxEvaluations2D);
}

LevenbergMarquardtExit checkStoppingCriteria(const Vector2& g, double G0, double delta,
                                             const Vector2& x, const Vector2& dx,
                                             int evaluations, bool /*accepted*/,
                                             int iterations) {
    return iterationTest(detail::maxAbs(g), G0, delta, euclideanNorm2(x), euclideanNorm2(dx),
                         evaluations, maxEvaluations2D, iterations);
}

double euclideanNorm2(const Vector2& v) {
    constexpr int n = 2;
    return dnrm2_(&n, v.data(), &one);
}

double levenbergMarquardtStep(double J, double sqrtLambda, double r) {
    // A zero J of either sign takes the positive reflector sign.
    double alpha = J == 0.0 ? 0.0 : J;
    double v = sqrtLambda;
    double tau;
    constexpr int n = 2;
    // dlarfg turns (J, sqrtLambda) into (R11, 0) with tau the reflector scale; for J = 3,
    // sqrtLambda = 4 it gives R11 = -5 and tau = 1.6.
    dlarfg_(&n, &alpha, &v, &one, &tau);
    const double R11 = alpha;
    // The reflector's vector meets only the zero lower right-hand side.
    double b1 = -r;
    // Q^T b then has first entry (1 - tau) b1; with the numbers above that is 0.6 r, and the step
    // 0.6 r / -5 = -0.12 r equals 3(-r)/25.
    const double w = tau * b1;
    b1 = b1 - w;
    // With one column the rank reference is R11 itself, so only a zero or infinite R11 counts as
    // rank 0.
    if (std::fabs(R11) <= levenbergMarquardtOptions.rankTolerance1D * std::fabs(R11)) return 0.0;
    return b1 / R11;
}

Vector2 levenbergMarquardtStep2D(Matrix6x2& A, Vector6& b) {
    constexpr int m = 6, n = 2, lwork = 3 * n + 1;
    for (double& a : A) a = a == 0.0 ? 0.0 : a;  // zero of either sign pivots as +0
    int jpvt[n] = {0, 0};
    double tau[n];
    double work[lwork];
    int info = 0;
    // All-zero jpvt lets both columns pivot; afterwards A holds R with reflector tails below it,
    // and jpvt the 1-based column order.
    dgeqp3_(&m, &n, A.data(), &m, jpvt, tau, work, &lwork, &info);

    // Q^T b, one reflector at a time, its unit leading entry put in place.
    for (int k = 0; k < n; ++k) {
        const int rows = m - k;
        double* v = &A[6 * k + k];
        // R's diagonal sits where the reflector's leading 1 belongs, so it is saved and restored
        // around dlarf.
        const double diagonal = *v;
        *v = 1.0;
        dlarf_("L", &rows, &one, v, &one, &tau[k], &b[k], &m, work, 1);
        *v = diagonal;
    }

    const double R[2][2] = {{A[0], A[6]}, {0.0, A[7]}};
    // For R11 = 2, R22 = 1e-14 the tolerance is about 2.7e-14 and the rank is 1.
    const double tol = levenbergMarquardtOptions.rankTolerance2D * std::fabs(R[0][0]);
    int rank = 0;
    while (rank < n && !(std::fabs(R[rank][rank]) <= tol)) ++rank;

    double y[n] = {b[0], b[1]};
    for (int k = rank - 1; k >= 0; --k) {
        y[k] = y[k] / R[k][k];
        for (int i = 0; i < k; ++i) y[i] = y[i] - R[i][k] * y[k];
    }
    for (int k = rank; k < n; ++k) y[k] = 0.0;

    Vector2 dx;
    // With jpvt = {2, 1}, y[0] becomes the step in the second variable.
    for (int k = 0; k < n; ++k) dx[jpvt[k] - 1] = y[k];
    return dx;
}

}  // namespace hydrogen
