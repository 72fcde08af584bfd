// The capsule radius solved independently of the block's eigenvalue route.
#pragma once

namespace heatloss_reference {

constexpr long double piL = 3.141592653589793238462643383279502884L;

// Positive root of (4 pi/3) r^3 + 1.82 pi r^2 = V, by bisection then Newton in long double.
inline double independentRadius(double V) {
    auto f = [&](long double r) { return (4.0L * piL / 3.0L) * r * r * r + 1.82L * piL * r * r - V; };
    long double lo = 0.0L;
    long double hi = 1.0L;
    while (f(hi) < 0.0L) hi *= 2.0L;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2.0L;
        (f(mid) < 0.0L ? lo : hi) = mid;
    }
    long double r = (lo + hi) / 2.0L;
    for (int i = 0; i < 5; ++i) {
        const long double df = 4.0L * piL * r * r + 2.0L * 1.82L * piL * r;
        r -= f(r) / df;
    }
    return static_cast<double>(r);
}

}  // namespace heatloss_reference
