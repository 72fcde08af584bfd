// The generic Levenberg-Marquardt solvers on small residuals whose behaviour is
// known in closed form or scripted call by call.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "hydrogen/levenberg_marquardt.hpp"

using namespace hydrogen;
using Exit = LevenbergMarquardtExit;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double h26 = 1.4901161193847656e-8;  // 2^-26

// ------------------------------------------------------------ stopping tests

struct StopCase {
    const char* name;
    double g, G0, delta, x, dx;
    int evaluations, iterations;
    Exit expected;
};

TEST(LmStoppingCriteria, OneVariableOrderAndNaNRules) {
    const StopCase cases[] = {
        {"gradient at bound", 1e-10, 1.0, 0.5, 1.0, 1.0, 5, 1, Exit::gradientSmall},
        {"gradient before limit", 0.0, 1.0, 0.5, 1.0, 1.0, 500, 500, Exit::gradientSmall},
        {"gradient above bound goes on", 2e-10, 1.0, 0.5, 1.0, 1.0, 5, 1, Exit::continueIterating},
        {"gradient relative to G0", 5e-8, 1e3, 0.5, 1.0, 1.0, 5, 1, Exit::gradientSmall},
        {"NaN gradient falls through", nan, 1.0, 0.5, 1.0, 1.0, 5, 1, Exit::continueIterating},
        {"evaluations 199 go on", 1.0, 1.0, 0.5, 1.0, 1.0, 199, 1, Exit::continueIterating},
        {"evaluations 200 stop", 1.0, 1.0, 0.5, 1.0, 1.0, 200, 1, Exit::limitExceeded},
        {"iterations 399 go on", 1.0, 1.0, 0.5, 1.0, 1.0, 5, 399, Exit::continueIterating},
        {"iterations 400 stop", 1.0, 1.0, 0.5, 1.0, 1.0, 5, 400, Exit::limitExceeded},
        {"limit before step", 1.0, 1.0, 0.5, 1.0, 0.0, 5, 400, Exit::limitExceeded},
        {"step just below", 1.0, 1.0, 0.5, 1.0, 0.99e-6, 5, 1, Exit::stepSmall},
        {"step just above goes on", 1.0, 1.0, 0.5, 1.0, 1.01e-6, 5, 1, Exit::continueIterating},
        {"step at bound goes on", 1.0, 1.0, 0.5, 0.0, 1e-6 * h26, 5, 1,
         Exit::continueIterating},
        {"step before function change", 1.0, 1.0, 0.0, 1.0, 0.0, 5, 1, Exit::stepSmall},
        {"NaN step falls through", 1.0, 1.0, 0.0, 1.0, nan, 5, 1, Exit::functionChangeSmall},
        {"NaN point falls through", 1.0, 1.0, 1e-6, nan, 0.0, 5, 1,
         Exit::functionChangeSmall},
        {"function change at bound", 1.0, 1.0, 1e-6, 1.0, 1.0, 5, 1,
         Exit::functionChangeSmall},
        {"function change above bound goes on", 1.0, 1.0, 1.01e-6, 1.0, 1.0, 5, 1,
         Exit::continueIterating},
        {"infinite change goes on", 1.0, 1.0, inf, 1.0, 1.0, 5, 1, Exit::continueIterating},
        {"NaN change goes on", 1.0, 1.0, nan, 1.0, 1.0, 5, 1, Exit::continueIterating},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStoppingCriteria(c.g, c.G0, c.delta, c.x, c.dx, c.evaluations, true,
                                        c.iterations),
                  c.expected);
        // The two-variable form with the second component zero agrees, apart from
        // its evaluation limit.
        const Exit twoVariable =
            checkStoppingCriteria(Vector2{c.g, 0.0}, c.G0, c.delta, Vector2{c.x, 0.0},
                                  Vector2{c.dx, 0.0}, c.evaluations, true, c.iterations);
        if (c.evaluations < 200) {
            EXPECT_EQ(twoVariable, c.expected);
        }
    }
}

TEST(LmStoppingCriteria, InitialForms) {
    EXPECT_EQ(checkStoppingCriteria(1e-10, 1.0, 2), Exit::gradientSmall);
    EXPECT_EQ(checkStoppingCriteria(-inf, inf, 3), Exit::gradientSmall);
    EXPECT_EQ(checkStoppingCriteria(nan, 1.0, 3), Exit::continueIterating);
    EXPECT_EQ(checkStoppingCriteria(1.0, 1.0, 200), Exit::limitExceeded);
    EXPECT_EQ(checkStoppingCriteria(Vector2{1e-10, -1e-10}, 1.0, 3), Exit::gradientSmall);
    EXPECT_EQ(checkStoppingCriteria(Vector2{0.0, nan}, 1.0, 3), Exit::continueIterating);
    EXPECT_EQ(checkStoppingCriteria(Vector2{1.0, 0.0}, 1.0, 399), Exit::continueIterating);
    EXPECT_EQ(checkStoppingCriteria(Vector2{1.0, 0.0}, 1.0, 400), Exit::limitExceeded);
}

TEST(LmStoppingCriteria, TwoVariableNorms) {
    // Euclidean norms: |(3e-7, 4e-7)| = 5e-7 < 1e-6 * (|(0.3, 0.4)| + h) only just.
    EXPECT_EQ(checkStoppingCriteria(Vector2{1, 1}, 1.0, 1.0, Vector2{0.3, 0.4},
                                    Vector2{3e-7, 4e-7}, 5, true, 1),
              Exit::stepSmall);
    EXPECT_EQ(checkStoppingCriteria(Vector2{1, 1}, 1.0, 1.0, Vector2{0.3, 0.4},
                                    Vector2{3e-7, 4.1e-7}, 5, true, 1),
              Exit::continueIterating);
    // A gradient component of NaN hides the other one.
    EXPECT_EQ(checkStoppingCriteria(Vector2{nan, 0.0}, 1.0, 1.0, Vector2{1, 1}, Vector2{1, 1}, 5,
                                    true, 1),
              Exit::continueIterating);
}

// The norms follow BLAS dnrm2: scaled, a NaN wins over an infinity.
TEST(LmStoppingCriteria, NormOfNonFiniteAndExtremeVectors) {
    EXPECT_TRUE(std::isnan(euclideanNorm2({nan, 1.0})));
    EXPECT_TRUE(std::isnan(euclideanNorm2({inf, nan})));
    EXPECT_TRUE(std::isnan(euclideanNorm2({nan, inf})));
    EXPECT_EQ(euclideanNorm2({-inf, 1.0}), inf);
    EXPECT_EQ(euclideanNorm2({inf, inf}), inf);
    EXPECT_EQ(euclideanNorm2({0.0, 0.0}), 0.0);
    EXPECT_DOUBLE_EQ(euclideanNorm2({3e300, 4e300}), 5e300);
    EXPECT_DOUBLE_EQ(euclideanNorm2({3e-300, 4e-300}), 5e-300);
}

// ---------------------------------------------------------- difference rule

struct Recorder {
    std::vector<double> args;
    double (*f)(double);
    double operator()(double x) {
        args.push_back(x);
        return f(x);
    }
};

TEST(LmFiniteDifference, StepSignAndSize) {
    struct Case {
        double x, h;
    } cases[] = {{-3.0, -3.0 * h26}, {0.5, h26}, {0.0, h26}, {-0.0, h26}, {4.0, 4.0 * h26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Recorder r{{}, [](double x) { return 2.0 * x; }};
        double J = 0.0;
        int n = 0;
        ASSERT_TRUE(finiteDifferenceDerivative(r, c.x, 2.0 * c.x, J, n));
        EXPECT_EQ(n, 1);
        ASSERT_EQ(r.args.size(), 1u);
        EXPECT_EQ(r.args[0], c.x + c.h);
        EXPECT_EQ(J, (2.0 * (c.x + c.h) - 2.0 * c.x) / c.h);
    }
    EXPECT_EQ(forwardDifferenceStep(nan), h26);
}

TEST(LmFiniteDifference, RetryWithNegatedStep) {
    // Non-finite to the right of 1: the backward quotient is taken.
    Recorder r{{}, [](double x) { return x > 1.0 ? nan : x * x; }};
    double J = 0.0;
    int n = 0;
    ASSERT_TRUE(finiteDifferenceDerivative(r, 1.0, 1.0, J, n));
    EXPECT_EQ(n, 2);
    ASSERT_EQ(r.args.size(), 2u);
    EXPECT_EQ(r.args[1], 1.0 - h26);
    EXPECT_EQ(J, ((1.0 - h26) * (1.0 - h26) - 1.0) / -h26);

    // Non-finite on both sides: no derivative, the previous value stays.
    Recorder bad{{}, [](double) { return inf; }};
    J = 7.0;
    EXPECT_FALSE(finiteDifferenceDerivative(bad, 1.0, 1.0, J, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(J, 7.0);
}

TEST(LmFiniteDifference, JacobianColumnRetryAndFailure) {
    // Column 2 is non-finite above rho = 1: its backward difference is taken.
    auto residual = [](const double x[2], double F[4]) {
        F[0] = x[0] * x[1];
        F[1] = x[1] > 1.0 ? nan : x[0] + x[1] * x[1];
        F[2] = F[3] = 0.0;
    };
    const Vector2 x{3.0, 1.0};
    Residual4 F0{3.0, 4.0, 0.0, 0.0};
    Jacobian4x2 J;
    J.fill(-1.0);
    int n = 0;
    ASSERT_TRUE(finiteDifferenceJacobian2D(residual, x, F0, J, n));
    EXPECT_EQ(n, 3);
    const double h1 = 3.0 * h26, h2 = -h26;
    EXPECT_EQ(J[0], ((3.0 + h1) * 1.0 - 3.0) / h1);
    EXPECT_EQ(J[1], ((3.0 + h1) + 1.0 - 4.0) / h1);
    EXPECT_EQ(J[4], (3.0 * (1.0 + h2) - 3.0) / h2);
    EXPECT_EQ(J[5], (3.0 + (1.0 + h2) * (1.0 + h2) - 4.0) / h2);
    EXPECT_EQ(J[2], 0.0);
    EXPECT_EQ(J[7], 0.0);

    // Column 1 fails both ways: nothing of it or of column 2 is written.
    auto firstFails = [](const double x[2], double F[4]) {
        F[0] = x[0] == 3.0 ? 1.0 : nan;
        F[1] = F[2] = F[3] = 0.0;
    };
    J.fill(-1.0);
    EXPECT_FALSE(finiteDifferenceJacobian2D(firstFails, x, F0, J, n));
    EXPECT_EQ(n, 2);
    for (double v : J) EXPECT_EQ(v, -1.0);

    // The shifted evaluation leaves the caller's point exactly as it was.
    Vector2 y{0.1, -0.3};
    Residual4 F;
    evaluateShiftedResidual2D(residual, y, 1, 1e-3, F);
    EXPECT_EQ(y[1], -0.3);
}

// ------------------------------------------------------------- damped steps

TEST(LmStep, OneVariable) {
    struct Case {
        double J, sqrtLambda, r;
    } cases[] = {{2.0, 0.1, 3.0}, {-5.0, 0.1, 1.0}, {1e-3, 1e-2, -4.0}, {1e8, 1.0, 2.0},
                 {0.0, 0.1, 1.0}, {-0.0, 0.1, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.J);
        const double lambda = c.sqrtLambda * c.sqrtLambda;
        const double expected = -c.J * c.r / (c.J * c.J + lambda);
        EXPECT_NEAR(levenbergMarquardtStep(c.J, c.sqrtLambda, c.r), expected,
                    1e-14 * std::fabs(expected) + 1e-300);
    }
    // An infinite derivative has rank 0; a NaN one counts as rank 1.
    EXPECT_EQ(levenbergMarquardtStep(inf, 0.1, 1.0), 0.0);
    EXPECT_EQ(levenbergMarquardtStep(-inf, 0.1, 1.0), 0.0);
    EXPECT_EQ(levenbergMarquardtStep(inf, 0.1, nan), 0.0);
    EXPECT_TRUE(std::isnan(levenbergMarquardtStep(nan, 0.1, 1.0)));
    // Without damping a zero derivative has rank 0 too.
    EXPECT_EQ(levenbergMarquardtStep(0.0, 0.0, 1.0), 0.0);
}

Vector2 step2D(const Matrix6x2& A0, const Vector6& b0) {
    Matrix6x2 A = A0;
    Vector6 b = b0;
    return levenbergMarquardtStep2D(A, b);
}

TEST(LmStep, TwoVariableFullRankIsTheLeastSquaresSolution) {
    const Matrix6x2 A{1.5, -2.0, 0.0, 0.0, 0.3, 0.0, 7.0, 0.25, 0.0, 0.0, 0.0, 0.3};
    const Vector6 b{1.0, -3.0, 0.0, 0.0, 0.0, 0.0};
    // Normal equations by hand.
    double ata[2][2] = {}, atb[2] = {};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 2; ++j) {
            atb[j] += A[6 * j + i] * b[i];
            for (int k = 0; k < 2; ++k) ata[j][k] += A[6 * j + i] * A[6 * k + i];
        }
    const double det = ata[0][0] * ata[1][1] - ata[0][1] * ata[1][0];
    const double e0 = (ata[1][1] * atb[0] - ata[0][1] * atb[1]) / det;
    const double e1 = (ata[0][0] * atb[1] - ata[1][0] * atb[0]) / det;
    const Vector2 dx = step2D(A, b);
    EXPECT_NEAR(dx[0], e0, 1e-13 * std::fabs(e0));
    EXPECT_NEAR(dx[1], e1, 1e-13 * std::fabs(e1));
}

TEST(LmStep, TwoVariablePivotAndRank) {
    const Vector6 b{3.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    // Parallel columns, the second longer: it is pivoted first and alone moves.
    Vector2 dx = step2D({1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, b);
    EXPECT_EQ(dx[0], 0.0);
    EXPECT_DOUBLE_EQ(dx[1], 1.5);
    // Equal norms are not exchanged.
    dx = step2D({1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0}, b);
    EXPECT_DOUBLE_EQ(dx[0], 3.0);
    EXPECT_EQ(dx[1], 0.0);
    // First column already triangular (no reflection), zero second column.
    dx = step2D({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, b);
    EXPECT_EQ(dx[0], 1.5);
    EXPECT_EQ(dx[1], 0.0);
    // |R22| far below the rank tolerance relative to R11.
    dx = step2D({1, 0, 0, 0, 0, 0, 1, 1e-15, 0, 0, 0, 0}, b);
    EXPECT_EQ(dx[1], 0.0);
    // Just above it both move.
    dx = step2D({1, 0, 0, 0, 0, 0, 0, 1e-13, 0, 0, 0, 0}, b);
    EXPECT_DOUBLE_EQ(dx[0], 3.0);
    EXPECT_DOUBLE_EQ(dx[1], 1e13);
    // All zero, and infinite columns: no step.
    dx = step2D({}, b);
    EXPECT_EQ(dx[0], 0.0);
    EXPECT_EQ(dx[1], 0.0);
    dx = step2D({inf, inf, inf, inf, 0.1, 0, inf, inf, inf, inf, 0, 0.1},
                {nan, nan, 0, 0, 0, 0});
    EXPECT_EQ(dx[0], 0.0);
    EXPECT_EQ(dx[1], 0.0);
}

// ------------------------------------------------------------ one-variable solve

// Wraps a residual; returns NaN at the listed call indices.
struct Scripted {
    double (*f)(double);
    std::vector<int> nanCalls;
    int calls = 0;
    double operator()(double x) {
        const int call = calls++;
        for (int c : nanCalls)
            if (c == call) return nan;
        return f(x);
    }
};

// An accepted step right after a rejection leaves the damping as it is.
void expectAcceptedRejectedAccepted(const std::vector<bool>& accepted,
                                    const std::vector<double>& lambdas) {
    ASSERT_GE(lambdas.size(), 3u);
    EXPECT_EQ(accepted[0], true);
    EXPECT_EQ(accepted[1], false);
    EXPECT_EQ(accepted[2], true);
    EXPECT_DOUBLE_EQ(lambdas[0], 1e-3);
    EXPECT_DOUBLE_EQ(lambdas[1], 1e-2);
    EXPECT_DOUBLE_EQ(lambdas[2], 1e-2);
}

double squareMinusTwo(double x) { return x * x - 2.0; }

TEST(LmSolve, ConvergesOnTheGradientTest) {
    const LevenbergMarquardtSolution s = levenbergMarquardtSolve(squareMinusTwo, 1.0);
    // |g| = |2x (x^2 - 2)| <= 1e-10 * G0 with G0 = 2 bounds the error by about 2e-11.
    EXPECT_NEAR(s.x, std::sqrt(2.0), 3e-11);
    EXPECT_EQ(s.exit, Exit::gradientSmall);
    EXPECT_LT(s.evaluations, 30);
    // A start that already solves: no step at all.
    const LevenbergMarquardtSolution exact =
        levenbergMarquardtSolve([](double x) { return x - 0.75; }, 0.75);
    EXPECT_EQ(exact.x, 0.75);
    EXPECT_EQ(exact.evaluations, 2);
    EXPECT_EQ(exact.iterations, 0);
}

TEST(LmSolve, NonFiniteResidualsReturnTheStart) {
    // NaN everywhere: J stays infinite, the zero step is rejected, the step test ends.
    LevenbergMarquardtSolution s = levenbergMarquardtSolve([](double) { return nan; }, 20.4);
    EXPECT_EQ(s.x, 20.4);
    EXPECT_EQ(s.evaluations, 4);
    EXPECT_EQ(s.exit, Exit::stepSmall);
    // Infinite everywhere: the infinite gradient passes the initial test.
    s = levenbergMarquardtSolve([](double) { return -inf; }, 20.4);
    EXPECT_EQ(s.x, 20.4);
    EXPECT_EQ(s.evaluations, 3);
    EXPECT_EQ(s.exit, Exit::gradientSmall);
}

TEST(LmSolve, ZeroDerivativeEndsAtThatPoint) {
    const LevenbergMarquardtSolution s =
        levenbergMarquardtSolve([](double x) { return std::floor(x) + 0.5; }, 3.2);
    EXPECT_EQ(s.x, 3.2);
    EXPECT_EQ(s.exit, Exit::gradientSmall);
    EXPECT_EQ(s.evaluations, 2);
}

// A trial that only equals the accepted sum of squares is rejected. Started on the
// edge of a flat stretch, every step lands on the flat part and the damping grows
// until |dx| = 1 / (1 + lambda) is below 1e-6 * 2^-26, at lambda = 1e14: the 17th trial.
TEST(LmSolve, EqualSumOfSquaresIsRejected) {
    const LevenbergMarquardtSolution s =
        levenbergMarquardtSolve([](double x) { return x >= 0.0 ? 1.0 + x : 1.0; }, 0.0);
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.iterations, 0);
    EXPECT_EQ(s.evaluations, 19);
    EXPECT_EQ(s.exit, Exit::stepSmall);
}

// The change of the sum of squares is relative to the previous sum: from 1 to
// (1 - 5e-7)^2 it is 1e-6 - 2.5e-13, within the bound, while relative to the new
// sum it would be 1e-6 + 7.5e-13.
constexpr double justWithinFunctionChange = 1.0 - 5e-7;

TEST(LmSolve, FunctionChangeRelativeToThePreviousSum) {
    int calls = 0;
    auto residual = [&calls](double x) {
        switch (calls++) {
            case 0: return 1.0;
            case 1: return 1.0 + x;  // slope 1 at the start
            case 2: return justWithinFunctionChange;
            default: return 2.0;
        }
    };
    const LevenbergMarquardtSolution s = levenbergMarquardtSolve(residual, 0.0);
    EXPECT_EQ(s.exit, Exit::functionChangeSmall);
    EXPECT_EQ(s.iterations, 1);
    EXPECT_EQ(s.evaluations, 4);
}

// On r(x) = x the difference quotient is exactly 1 and a trial is x * lambda / (1 + lambda)
// with the damping it was made with: 0.01, then 0.001. The start gradient, 2^-20, is
// measured against G0 = 1, which |g| of about 1e-11 meets after the second trial;
// against the start gradient itself the solve would go on.
TEST(LmSolve, TrialsFollowTheDampingAndTheGradientScaleIsAtLeastOne) {
    const double x0 = 0x1p-20;
    std::vector<double> trials;
    const LevenbergMarquardtSolution s = levenbergMarquardtSolve(
        [](double x) { return x; }, x0,
        [&](const LevenbergMarquardtTrial& t) { trials.push_back(t.point); });
    ASSERT_EQ(trials.size(), 2u);
    const double t1 = x0 * (0.01 / 1.01), t2 = t1 * (0.001 / 1.001);
    EXPECT_NEAR(trials[0], t1, 1e-9 * t1);
    EXPECT_NEAR(trials[1], t2, 1e-9 * t2);
    EXPECT_EQ(s.x, trials[1]);
    EXPECT_EQ(s.iterations, 2);
    EXPECT_EQ(s.exit, Exit::gradientSmall);
}

TEST(LmSolve, DampingSchedule) {
    std::vector<double> lambdas;
    std::vector<bool> accepted;
    auto record = [&](const LevenbergMarquardtTrial& t) {
        lambdas.push_back(t.damping);
        accepted.push_back(t.accepted);
    };
    // Accepted, accepted.
    levenbergMarquardtSolve(squareMinusTwo, 1.0, record);
    ASSERT_GE(lambdas.size(), 2u);
    EXPECT_TRUE(accepted[0] && accepted[1]);
    EXPECT_DOUBLE_EQ(lambdas[0], 1e-3);
    EXPECT_DOUBLE_EQ(lambdas[1], 1e-4);

    // Accepted, rejected (call 4 is the second trial), accepted.
    lambdas.clear();
    accepted.clear();
    levenbergMarquardtSolve(Scripted{squareMinusTwo, {4}}, 1.0, record);
    expectAcceptedRejectedAccepted(accepted, lambdas);
}

TEST(LmSolve, UnderivableAcceptedPointEndsAtThePreviousOne) {
    // Calls 3 and 4 are the two difference evaluations at the first accepted trial.
    const LevenbergMarquardtSolution s =
        levenbergMarquardtSolve(Scripted{squareMinusTwo, {3, 4}}, 1.0);
    EXPECT_EQ(s.x, 1.0);
    EXPECT_EQ(s.evaluations, 5);
    EXPECT_EQ(s.iterations, 1);
    EXPECT_EQ(s.exit, Exit::continueIterating);
}

// Every trial lowers the residual by a fixed factor whatever the point, every
// forward difference fails and the backward one gives slope 1, so no test but the
// evaluation limit can end the solve. One trial, `rejectTrial`, is made worse.
struct Pathological {
    int rejectTrial;
    int calls = 0, trials = 0;
    double trialPoint = 0.0, trialValue = 1.0;
    int phase = 0;  // 0: point, 1: forward, 2: backward
    double operator()(double x) {
        ++calls;
        switch (phase) {
            case 1: phase = 2; return nan;
            case 2: phase = 0; return trialValue + (x - trialPoint);
            default: break;
        }
        const int trial = trials++;
        if (trial == rejectTrial) return 2.0;  // rejected: the next call is a trial again
        trialPoint = x;
        trialValue = trial == 0 ? 1.0 : 0.995 * trialValue;
        phase = 1;
        return trialValue;
    }
};

TEST(LmSolve, EvaluationBoundOnAPathologicalResidual) {
    // Start 3 evaluations, then 3 per accepted trial: 198 after 65, one rejection
    // makes 199, which passes the test, and the next accepted trial ends at 202.
    Pathological residual{66};
    const LevenbergMarquardtSolution s = levenbergMarquardtSolve(residual, 0.0);
    EXPECT_EQ(s.evaluations, 202);
    EXPECT_EQ(residual.calls, 202);
    EXPECT_EQ(s.exit, Exit::limitExceeded);
    for (int reject : {-1, 5, 40}) {
        Pathological other{reject};
        EXPECT_LE(levenbergMarquardtSolve(other, 0.0).evaluations, 202);
    }
}

// ------------------------------------------------------------ two-variable solve

void circleAndDiagonal(const double x[2], double F[4]) {
    F[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
    F[1] = x[0] - x[1];
    F[2] = F[3] = 0.0;
}

TEST(LmSolve2D, Converges) {
    const LevenbergMarquardtSolution2D s =
        levenbergMarquardtSolve2D(circleAndDiagonal, Vector2{1.0, 0.5});
    EXPECT_NEAR(s.x[0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(s.x[1], std::sqrt(2.0), 1e-12);
    EXPECT_EQ(s.exit, Exit::gradientSmall);
    const LevenbergMarquardtSolution2D exact =
        levenbergMarquardtSolve2D(circleAndDiagonal, Vector2{std::sqrt(2.0), std::sqrt(2.0)});
    EXPECT_EQ(exact.evaluations, 3);
    EXPECT_EQ(exact.x[0], std::sqrt(2.0));
}

TEST(LmSolve2D, NonFiniteResidualsReturnTheStart) {
    for (double bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        auto residual = [bad](const double x[2], double F[4]) {
            F[0] = x[0] - bad;
            F[1] = x[1];
            F[2] = F[3] = 0.0;
        };
        const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(residual, Vector2{280, 10});
        EXPECT_EQ(s.x[0], 280.0);
        EXPECT_EQ(s.x[1], 10.0);
        EXPECT_EQ(s.evaluations, 4);
        EXPECT_EQ(s.exit, Exit::stepSmall);
    }
}

// The acceptance rule, the function-change measure and the damped steps of the
// one-variable cases above, with another variable whose residual is itself. The
// flat stretch lies in the second variable, so only g[1] keeps the solve going.
TEST(LmSolve2D, EqualSumOfSquaresIsRejected) {
    auto flat = [](const double x[2], double F[4]) {
        F[0] = x[0];
        F[1] = x[1] >= 0.0 ? 1.0 + x[1] : 1.0;
        F[2] = F[3] = 0.0;
    };
    const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(flat, Vector2{0.0, 0.0});
    EXPECT_EQ(s.x[0], 0.0);
    EXPECT_EQ(s.x[1], 0.0);
    EXPECT_EQ(s.iterations, 0);
    EXPECT_EQ(s.evaluations, 20);
    EXPECT_EQ(s.exit, Exit::stepSmall);
}

TEST(LmSolve2D, FunctionChangeRelativeToThePreviousSum) {
    int calls = 0;
    auto residual = [&calls](const double x[2], double F[4]) {
        const int c = calls++;
        F[0] = c < 3 ? 1.0 + x[0] : c == 3 ? justWithinFunctionChange : 2.0;
        F[1] = c < 3 ? x[1] : 0.0;
        F[2] = F[3] = 0.0;
    };
    const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(residual, Vector2{0.0, 0.0});
    EXPECT_EQ(s.exit, Exit::functionChangeSmall);
    EXPECT_EQ(s.iterations, 1);
    EXPECT_EQ(s.evaluations, 6);
}

TEST(LmSolve2D, TrialsFollowTheDampingAndTheGradientScaleIsAtLeastOne) {
    const Vector2 x0{0x1p-20, -0x1p-20};
    std::vector<Vector2> trials;
    const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(
        [](const double x[2], double F[4]) {
            F[0] = x[0];
            F[1] = x[1];
            F[2] = F[3] = 0.0;
        },
        x0, [&](const LevenbergMarquardtTrial2D& t) { trials.push_back(t.point); });
    ASSERT_EQ(trials.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        const double t1 = x0[j] * (0.01 / 1.01), t2 = t1 * (0.001 / 1.001);
        EXPECT_NEAR(trials[0][j], t1, 1e-9 * std::fabs(t1));
        EXPECT_NEAR(trials[1][j], t2, 1e-9 * std::fabs(t2));
        EXPECT_EQ(s.x[j], trials[1][j]);
    }
    EXPECT_EQ(s.iterations, 2);
    EXPECT_EQ(s.exit, Exit::gradientSmall);
}

TEST(LmSolve2D, DampingScheduleAndUnderivablePoint) {
    // Call 6 is the second trial (1 start + 2 Jacobian + trial + 2 Jacobian).
    int calls = 0;
    auto scripted = [&calls](const double x[2], double F[4]) {
        circleAndDiagonal(x, F);
        if (calls++ == 6) F[1] = nan;
    };
    std::vector<double> lambdas;
    std::vector<bool> accepted;
    levenbergMarquardtSolve2D(scripted, Vector2{1.0, 0.5},
                              [&](const LevenbergMarquardtTrial2D& t) {
                                  lambdas.push_back(t.damping);
                                  accepted.push_back(t.accepted);
                              });
    expectAcceptedRejectedAccepted(accepted, lambdas);

    // The first column at the first accepted trial fails both ways (calls 4, 5).
    calls = 0;
    auto underivable = [&calls](const double x[2], double F[4]) {
        circleAndDiagonal(x, F);
        const int c = calls++;
        if (c == 4 || c == 5) F[0] = inf;
    };
    const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(underivable, Vector2{1.0, 0.5});
    EXPECT_EQ(s.x[0], 1.0);
    EXPECT_EQ(s.x[1], 0.5);
    EXPECT_EQ(s.evaluations, 6);
    EXPECT_EQ(s.exit, Exit::continueIterating);
}

// As the one-variable case: J = identity from backward differences, every trial
// lowers both entries by a fixed factor.
struct Pathological2D {
    int rejectFrom, rejectCount;
    int calls = 0, trials = 0;
    Vector2 trialPoint{};
    double trialValue = 1.0;
    int phase = 0;  // 0 point, 1 fwd col 1, 2 bwd col 1, 3 fwd col 2, 4 bwd col 2
    void operator()(const double x[2], double F[4]) {
        ++calls;
        F[2] = F[3] = 0.0;
        if (phase == 1 || phase == 3) {
            F[0] = F[1] = nan;
            ++phase;
            return;
        }
        if (phase == 2 || phase == 4) {
            F[0] = trialValue + (x[0] - trialPoint[0]);
            F[1] = trialValue + (x[1] - trialPoint[1]);
            phase = phase == 2 ? 3 : 0;
            return;
        }
        const int trial = trials++;
        if (trial >= rejectFrom && trial < rejectFrom + rejectCount) {
            F[0] = F[1] = 2.0;
            return;
        }
        trialPoint = {x[0], x[1]};
        trialValue = trial == 0 ? 1.0 : 0.995 * trialValue;
        F[0] = F[1] = trialValue;
        phase = 1;
    }
};

TEST(LmSolve2D, EvaluationBoundOnAPathologicalResidual) {
    // Start 5, then 5 per accepted trial: 395 after 78; four rejections make 399,
    // and the next accepted trial ends at 404.
    Pathological2D residual{79, 4};
    const LevenbergMarquardtSolution2D s = levenbergMarquardtSolve2D(residual, Vector2{0, 0});
    EXPECT_EQ(s.evaluations, 404);
    EXPECT_EQ(residual.calls, 404);
    EXPECT_EQ(s.exit, Exit::limitExceeded);
}

}  // namespace
