#pragma once
// Published reference states of normal hydrogen (Leachman et al. 2009 equation
// of state, evaluated independently of this library) and a small driver for
// the gas plug-ins through the stand-in host.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/engine.hpp"
#include "hydrogen/eos.hpp"

namespace gastest {

struct ReferenceState {
    double T;    // K
    double rho;  // kg/m3
    double p;    // Pa
    double u;    // J/kg
    double h;    // J/kg
};

inline constexpr ReferenceState reference[] = {
    {288.15, 40.2, 70065527.26473606, 2488772.4766761707, 4231696.040475575},
    {250.0, 25.0, 31723935.63340209, 2124561.197888833, 3393518.6232249164},
    {320.0, 5.0, 6855693.283063384, 2908019.7315367465, 4279158.3881494235},
    {150.0, 60.0, 68822726.87220807, 1035769.4922940157, 2182814.94016415},
    {400.0, 30.0, 65165530.178853616, 3698238.215838689, 5870422.555133809},
};
inline constexpr const ReferenceState& storageState = reference[0];  // about 70 MPa, 288.15 K

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

// Relative closeness for values that come out of the inversions.
inline bool near(double actual, double expected, double rel) {
    return std::fabs(actual - expected) <= rel * std::fabs(expected);
}

// Density at (p, T) by bisection on the equation of state alone, apart from the
// library's damped solver; p(rho) must rise through p once in [lo, hi].
inline double densityByBisection(double p, double T, double lo, double hi) {
    for (;;) {
        const double mid = lo + (hi - lo) / 2;
        if (mid == lo || mid == hi) return mid;
        (hydrogen::hydrogenPressure(mid, T) < p ? lo : hi) = mid;
    }
}

// A loaded and started plug-in; each call is one major step.
class Block {
public:
    explicit Block(const std::string& name) : plugin_(msp::host::Plugin::load(name)) { plugin_.start(); }
    ~Block() { plugin_.terminate(); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    std::vector<double> operator()(const std::vector<double>& inputs) { return plugin_.step(inputs); }
    msp::host::Plugin& plugin() { return plugin_; }

private:
    msp::host::Plugin plugin_;
};

}  // namespace gastest
