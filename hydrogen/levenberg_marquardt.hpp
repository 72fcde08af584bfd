#pragma once
// Small Levenberg-Marquardt least-squares solvers for one and two variables with
// forward-difference derivatives and one fixed option set. The residual is any
// callable; a solve works on the stack and allocates nothing. A solve never fails:
// it returns the last accepted point.
#include <array>
#include <cmath>
#include <limits>

namespace hydrogen {

struct LevenbergMarquardtOptions {
    double initialDamping = 0.01;
    double dampingDecrease = 0.1;  // after an accepted step that follows an accepted step
    double dampingIncrease = 10.0;  // after a rejected trial
    double optimalityTolerance = 1e-10;  // relative to the gradient scale
    int maxEvaluationsPerVariable = 200;
    int maxIterations = 400;
    double stepTolerance = 1e-6;
    double functionTolerance = 1e-6;
    double differenceStep = 1.4901161193847656e-8;  // 2^-26
    // 10 * eps * max(rows, columns) of the damped least-squares system.
    double rankTolerance1D = 4.440892098500626e-15;   // 2x1
    double rankTolerance2D = 1.3322676295501878e-14;  // 6x2
};

inline constexpr LevenbergMarquardtOptions levenbergMarquardtOptions{};

enum class LevenbergMarquardtExit : int {
    gradientSmall = 1,
    limitExceeded = 0,
    stepSmall = 4,
    functionChangeSmall = 3,
    continueIterating = -5,
};

using Vector2 = std::array<double, 2>;
using Residual4 = std::array<double, 4>;
using Jacobian4x2 = std::array<double, 8>;   // column-major
using Matrix6x2 = std::array<double, 12>;    // column-major
using Vector6 = std::array<double, 6>;

// Stopping tests. Every comparison is ordered, so a NaN operand fails it and the
// next test is tried. Evaluations are limited per solved variable.
LevenbergMarquardtExit checkStoppingCriteria(double g, double G0, int evaluations);
LevenbergMarquardtExit checkStoppingCriteria(double g, double G0, double delta, double x,
                                             double dx, int evaluations, bool accepted,
                                             int iterations);
LevenbergMarquardtExit checkStoppingCriteria(const Vector2& g, double G0, int evaluations);
LevenbergMarquardtExit checkStoppingCriteria(const Vector2& g, double G0, double delta,
                                             const Vector2& x, const Vector2& dx,
                                             int evaluations, bool accepted, int iterations);

// Damped step: least-squares solution of [J; sqrt(lambda)] dx = [-r; 0] by one
// Householder reflector (LAPACK dlarfg). An infinite J has rank 0 and gives 0.
double levenbergMarquardtStep(double J, double sqrtLambda, double r);

// Damped step: least-squares solution of A dx = b for the 6x2 system
// [J; sqrt(lambda) I] by column-pivoted Householder QR (LAPACK dgeqp3). A and b
// are working copies and are overwritten.
Vector2 levenbergMarquardtStep2D(Matrix6x2& A, Vector6& b);

// Euclidean norm as BLAS dnrm2 computes it (scaled; a NaN component gives NaN).
double euclideanNorm2(const Vector2& v);

// Forward-difference step: 2^-26 * max(|x|, 1), negative for x < 0.
inline double forwardDifferenceStep(double x) {
    double h = levenbergMarquardtOptions.differenceStep * std::fmax(std::fabs(x), 1.0);
    return x < 0.0 ? -h : h;
}

// ---------------------------------------------------------------- one variable

template <class Residual>
bool evaluateShiftedResidual(Residual& residual, double x, double h, double& value) {
    value = residual(x + h);
    return std::isfinite(value);
}

// On failure (the residual non-finite on both sides) `derivative` is left as it was.
template <class Residual>
bool finiteDifferenceDerivative(Residual& residual, double x, double r0, double& derivative,
                                int& evaluations) {
    evaluations = 0;
    double h = forwardDifferenceStep(x);
    double v;
    ++evaluations;
    if (!evaluateShiftedResidual(residual, x, h, v)) {
        h = -h;
        ++evaluations;
        if (!evaluateShiftedResidual(residual, x, h, v)) return false;
    }
    derivative = (v - r0) / h;
    return true;
}

struct LevenbergMarquardtSolution {
    double x;
    int evaluations;
    int iterations;  // accepted steps
    // continueIterating when the solve ended because the derivative at an accepted
    // trial could not be formed.
    LevenbergMarquardtExit exit;
};

// What a solve reports to an observer after each trial, damping already updated.
struct LevenbergMarquardtTrial {
    double point;
    double residual;
    bool accepted;
    double damping;
    int evaluations;
};

namespace detail {
// The damping falls only on an accepted step that follows an accepted step (the
// first accepted step counts as one) and rises on every rejected trial.
struct Damping {
    double lambda = levenbergMarquardtOptions.initialDamping;
    bool lastAccepted = true;
    void accept() {
        if (lastAccepted) lambda = levenbergMarquardtOptions.dampingDecrease * lambda;
        lastAccepted = true;
    }
    void reject() {
        lambda = levenbergMarquardtOptions.dampingIncrease * lambda;
        lastAccepted = false;
    }
};
}  // namespace detail

struct IgnoreTrials {
    template <class Trial>
    void operator()(const Trial&) const {}
};

template <class Residual, class Observer = IgnoreTrials>
LevenbergMarquardtSolution levenbergMarquardtSolve(Residual&& residual, double x0,
                                                   Observer&& observe = Observer{}) {
    double x = x0;
    double r = residual(x);
    double S = r * r;

    // An underivable start keeps J infinite, which makes the first step zero.
    double J = std::numeric_limits<double>::infinity();
    int n = 0;
    finiteDifferenceDerivative(residual, x, r, J, n);
    int evaluations = n + 1;

    detail::Damping damping;
    double sqrtLambda = 0.1;
    double g = J * r;
    const double G0 = std::fmax(std::fabs(g), 1.0);
    int iterations = 0;
    double delta = std::numeric_limits<double>::infinity();

    LevenbergMarquardtExit code = checkStoppingCriteria(g, G0, evaluations);
    while (code == LevenbergMarquardtExit::continueIterating) {
        const double dx = levenbergMarquardtStep(J, sqrtLambda, r);
        const double xt = x + dx;
        const double rt = residual(xt);
        ++evaluations;
        const double St = rt * rt;
        if (St < S && std::isfinite(rt)) {
            ++iterations;
            delta = std::fabs(St - S) / S;
            S = St;
            double Jt;
            const bool ok = finiteDifferenceDerivative(residual, xt, rt, Jt, n);
            evaluations += n;
            r = rt;
            if (!ok) {
                observe(LevenbergMarquardtTrial{xt, rt, true, damping.lambda, evaluations});
                break;
            }
            J = Jt;
            x = xt;
            damping.accept();
        } else {
            damping.reject();
        }
        observe(LevenbergMarquardtTrial{xt, rt, damping.lastAccepted, damping.lambda,
                                        evaluations});
        sqrtLambda = std::sqrt(damping.lambda);
        g = J * r;
        code = checkStoppingCriteria(g, G0, delta, x, dx, evaluations, damping.lastAccepted,
                                     iterations);
    }
    return {x, evaluations, iterations, code};
}

// --------------------------------------------------------------- two variables
// The residual is called as residual(const double x[2], double F[4]).

inline bool allFinite(const Residual4& F) {
    for (double v : F)
        if (!std::isfinite(v)) return false;
    return true;
}

inline double sumOfSquares(const Residual4& F) {
    return F[0] * F[0] + F[1] * F[1] + F[2] * F[2] + F[3] * F[3];
}

// x is taken by value: the caller's point keeps its exact value.
template <class Residual>
bool evaluateShiftedResidual2D(Residual& residual, Vector2 x, int j, double delta,
                               Residual4& F) {
    x[j] = x[j] + delta;
    residual(x.data(), F.data());
    return allFinite(F);
}

// On failure the column that failed and any later column keep their previous values.
template <class Residual>
bool finiteDifferenceJacobian2D(Residual& residual, const Vector2& x, const Residual4& F0,
                                Jacobian4x2& J, int& evaluations) {
    evaluations = 0;
    for (int j = 0; j < 2; ++j) {
        double h = forwardDifferenceStep(x[j]);
        Residual4 F;
        ++evaluations;
        if (!evaluateShiftedResidual2D(residual, x, j, h, F)) {
            h = -h;
            ++evaluations;
            if (!evaluateShiftedResidual2D(residual, x, j, h, F)) return false;
        }
        for (int k = 0; k < 4; ++k) J[4 * j + k] = (F[k] - F0[k]) / h;
    }
    return true;
}

struct LevenbergMarquardtSolution2D {
    Vector2 x;
    int evaluations;
    int iterations;
    LevenbergMarquardtExit exit;
};

struct LevenbergMarquardtTrial2D {
    Vector2 point;
    double sumOfSquares;
    bool accepted;
    double damping;
    int evaluations;
};

namespace detail {
inline void augmentedMatrix(const Jacobian4x2& J, double sqrtLambda, Matrix6x2& A) {
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 4; ++k) A[6 * j + k] = J[4 * j + k];
        A[6 * j + 4] = j == 0 ? sqrtLambda : 0.0;
        A[6 * j + 5] = j == 1 ? sqrtLambda : 0.0;
    }
}

inline Vector2 gradient(const Jacobian4x2& J, const Residual4& F) {
    Vector2 g;
    for (int j = 0; j < 2; ++j)
        g[j] = J[4 * j] * F[0] + J[4 * j + 1] * F[1] + J[4 * j + 2] * F[2] +
               J[4 * j + 3] * F[3];
    return g;
}

// Largest |g_j|; NaN when any component is NaN.
inline double maxAbs(const Vector2& g) {
    if (std::isnan(g[0]) || std::isnan(g[1])) return std::numeric_limits<double>::quiet_NaN();
    return std::fmax(std::fabs(g[0]), std::fabs(g[1]));
}
}  // namespace detail

template <class Residual, class Observer = IgnoreTrials>
LevenbergMarquardtSolution2D levenbergMarquardtSolve2D(Residual&& residual, const Vector2& x0,
                                                       Observer&& observe = Observer{}) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Vector2 x = x0;
    Residual4 F;
    residual(x.data(), F.data());
    double S = sumOfSquares(F);

    // Columns that cannot be formed at the start stay infinite.
    Jacobian4x2 J;
    J.fill(inf);
    int n = 0;
    finiteDifferenceJacobian2D(residual, x, F, J, n);
    int evaluations = n + 1;

    detail::Damping damping;
    Matrix6x2 A;
    detail::augmentedMatrix(J, 0.1, A);
    Vector2 g = detail::gradient(J, F);
    const double gNorm = detail::maxAbs(g);
    const double G0 = std::isnan(gNorm) ? 1.0 : std::fmax(gNorm, 1.0);
    int iterations = 0;
    double delta = inf;

    LevenbergMarquardtExit code = checkStoppingCriteria(g, G0, evaluations);
    while (code == LevenbergMarquardtExit::continueIterating) {
        Vector6 b{-F[0], -F[1], -F[2], -F[3], 0.0, 0.0};
        const Vector2 dx = levenbergMarquardtStep2D(A, b);
        const Vector2 xt{x[0] + dx[0], x[1] + dx[1]};
        Residual4 Ft;
        residual(xt.data(), Ft.data());
        ++evaluations;
        const double St = sumOfSquares(Ft);
        if (St < S && allFinite(Ft)) {
            ++iterations;
            delta = std::fabs(St - S) / S;
            S = St;
            const bool ok = finiteDifferenceJacobian2D(residual, xt, Ft, J, n);
            evaluations += n;
            F = Ft;
            if (!ok) {
                observe(LevenbergMarquardtTrial2D{xt, St, true, damping.lambda, evaluations});
                break;
            }
            x = xt;
            damping.accept();
        } else {
            damping.reject();
        }
        observe(LevenbergMarquardtTrial2D{xt, St, damping.lastAccepted, damping.lambda,
                                          evaluations});
        detail::augmentedMatrix(J, std::sqrt(damping.lambda), A);
        g = detail::gradient(J, F);
        code = checkStoppingCriteria(g, G0, delta, x, dx, evaluations, damping.lastAccepted,
                                     iterations);
    }
    return {x, evaluations, iterations, code};
}

}  // namespace hydrogen
