/*
 * Evaluates hydrogen properties from a reduced Helmholtz energy in delta = rho / criticalDensity
 * and tau = criticalTemperature / T. It has an ideal part and a residual part made of polynomial,
 * exp(-delta) and Gaussian terms, indexed in that order. Each property builds an Evaluation or
 * EnthalpyDerivatives, fills the tau powers it needs and combines the matching derivative sums.
 * Temperature-only pieces (pressureTemperatureTerms) or density-only pieces (energyDensityTerms)
 * can be precomputed, so a solver that varies one variable redoes only the other half. The
 * residual functions wrap these properties for such solvers.
 */
#include "hydrogen/eos.hpp"

#include <cmath>

namespace hydrogen {
namespace {

// Short alias for the coefficient table that every term sum below indexes.
constexpr const HydrogenEosCoefficients& k = hydrogenEosCoefficients;
// Gas constant per unit mass. It turns the reduced derivatives into pressure, internal energy and
// enthalpy.
constexpr double specificGasConstant = gasConstant / eosMolarMass;  // J/(kg K)
constexpr int firstExponential = eosPolynomialTerms;                     // index of term 8
constexpr int firstGaussian = eosPolynomialTerms + eosExponentialTerms;  // index of term 10
// Constant term of alpha0_tau, added in alpha0Tau.
constexpr double a2 = 1.888076782;

}  // namespace

// Constants, not statics built on first use: such a static's guard is a lock.
// x * x is the correctly rounded square, the bits pow(x, 2.0) gives. pow of the
// other exponents is no constant expression, so the reference terms hold what the
// run-time pressureTemperatureTerms gives. Tests check every entry bit for bit.
constexpr EosCoefficientSquares eosCoefficientSquares = [] {
    EosCoefficientSquares s{};
    for (int j = 0; j < eosGaussianTerms; ++j) {
        const double t = k.t[firstGaussian + j];
        s.gaussianT[j] = t * t;
    }
    for (int m = 0; m < eosIdealGasTerms; ++m) s.b[m] = k.b[m] * k.b[m];
    return s;
}();

constexpr PressureTemperatureTerms referenceTemperatureTerms = {
    referenceTemperature,
    0x1.d726713408fdcp-4,  // tau = 0.11502689571403785
    {0x1.d22a9fc893cep-3, 0x1.d726713408fdcp-4, 0x1.e27e1389f4676p-4, 0x1.63a8166e4011bp-2,
     0x1.68b46af70a9fbp-3, 0x1.58c7032fdc5c5p-4, 0x1.851877ef1060dp-5, 0x1.7107c50fc39b4p-6,
     0x1.e0f2a405ed0b2p-5, 0x1.ea08eda1f078p-14, 0x1.4e3c6e173a875p-18, 0x1.72301d74600dap-3,
     0x1.4defe7d730776p-23, 0x1.9b3b66033a4cbp-10},
    {-0x1.fa9c3fb7c8072p-5, -0x1.5b71705b3e36ep-2, -0x1.dd2740e6ba21fp-3, -0x1.a20d94642e4dfp-4,
     -0x1.9f08d12eaf271p-1},
};

namespace {

double reducedDensity(double rho) { return rho / criticalDensity; }
double inverseReducedTemperature(double T) { return criticalTemperature / T; }

// delta^n for the few integer exponents -2..4 that occur. The same pow call per
// exponent gives the same bits as one call per term, at a fraction of the cost.
struct DeltaPowers {
    // Slot n + 2 holds delta^n, so exponents -2..4 map to slots 0..6. Only the slots in the
    // requested range are written, so each caller must ask for every exponent its derivative sums
    // read.
    double value[7];
    DeltaPowers(double delta, int lowest, int highest) {
        // For example, lowest = 0 and highest = 3 fill slots 2..5, which is what alphaRDelta's
        // dp(d - 1) reads in the pressure path.
        for (int n = lowest; n <= highest; ++n) value[n + 2] = std::pow(delta, static_cast<double>(n));
    }
    explicit DeltaPowers(const double powers1To4[4]) {
        // Rebuilds delta^1..delta^4 from stored powers without calling pow again. This serves
        // internalEnergyFrom, which reads only dp(d).
        for (int n = 1; n <= 4; ++n) value[n + 2] = powers1To4[n - 1];
    }
    double operator()(int n) const { return value[n + 2]; }
};

double exponent(int i) { return static_cast<double>(k.d[i]); }

void tauPowers(double tau, double shift, double out[eosTermCount]) {
    // With shift 0, 1 or 2 this gives tau^t, tau^(t-1) or tau^(t-2), the factors of the plain,
    // first and second tau derivatives.
    for (int i = 0; i < eosTermCount; ++i) out[i] = std::pow(tau, k.t[i] - shift);
}

void gaussianTauParts(double tau, double out[eosGaussianTerms]) {
    // The tau part of each Gaussian exponent, beta (tau - gamma)^2. It depends only on
    // temperature, which is why it can be stored in PressureTemperatureTerms.
    for (int j = 0; j < eosGaussianTerms; ++j) out[j] = k.beta[j] * std::pow(tau - k.gamma[j], 2.0);
}

struct GaussianTauParts {
    double value[eosGaussianTerms];
    explicit GaussianTauParts(double tau) { gaussianTauParts(tau, value); }
};

// Per-call quantities of the Gaussian terms: (delta - D), its square and E.
struct Gaussians {
    double deltaOffset[eosGaussianTerms];
    double deltaOffsetSquared[eosGaussianTerms];
    double E[eosGaussianTerms];
    Gaussians(double delta, const double gaussianTau[eosGaussianTerms]) {
        for (int j = 0; j < eosGaussianTerms; ++j) {
            deltaOffset[j] = delta - k.D[j];
            // Each E is exp(phi (delta - D)^2 + beta (tau - gamma)^2). energyDensityTerms repeats
            // the same sum order, so both paths give the same bits.
            deltaOffsetSquared[j] = std::pow(deltaOffset[j], 2.0);
            E[j] = std::exp(k.phi[j] * deltaOffsetSquared[j] + gaussianTau[j]);
        }
    }
};

// (t + 2 beta tau (tau - gamma)) of a Gaussian term.
double gaussianTauFactor(int j, double tau) {
    const int i = firstGaussian + j;
    // This is tau^(1-t) times the tau derivative of tau^t times the Gaussian exponential, so
    // multiplying by tau^(t-1) E gives that derivative.
    return k.t[i] + 2.0 * k.beta[j] * tau * (tau - k.gamma[j]);
}

// (d + 2 phi delta (delta - D)) of a Gaussian term.
double gaussianDeltaFactor(int j, double delta, const Gaussians& g) {
    const int i = firstGaussian + j;
    // The delta counterpart: delta^(d-1) E times this factor is the delta derivative of delta^d E.
    return exponent(i) + 2.0 * k.phi[j] * delta * g.deltaOffset[j];
}

double alphaRDelta(double delta, const DeltaPowers& dp, const double tauPowT[], double expMinusDelta,
                   const Gaussians& g) {
    double sum = 0.0;
    for (int i = 0; i < firstExponential; ++i) {
        const double d = exponent(i);
        sum += k.N[i] * d * dp(k.d[i] - 1) * tauPowT[i];
    }
    for (int i = firstExponential; i < firstGaussian; ++i) {
        const double d = exponent(i);
        // (d - delta) delta^(d-1) exp(-delta) is the delta derivative of delta^d exp(-delta).
        sum += k.N[i] * tauPowT[i] * expMinusDelta * dp(k.d[i] - 1) * (d - delta);
    }
    for (int j = 0; j < eosGaussianTerms; ++j) {
        const int i = firstGaussian + j;
        sum += k.N[i] * dp(k.d[i] - 1) * tauPowT[i] * g.E[j] * gaussianDeltaFactor(j, delta, g);
    }
    return sum;
}

double alphaRTau(double tau, const DeltaPowers& dp, const double tauPowT1[], double expMinusDelta,
                 const double E[eosGaussianTerms]) {
    double sum = 0.0;
    for (int i = 0; i < firstExponential; ++i) sum += k.N[i] * k.t[i] * dp(k.d[i]) * tauPowT1[i];
    for (int i = firstExponential; i < firstGaussian; ++i)
        sum += k.N[i] * k.t[i] * dp(k.d[i]) * tauPowT1[i] * expMinusDelta;
    for (int j = 0; j < eosGaussianTerms; ++j) {
        const int i = firstGaussian + j;
        sum += k.N[i] * dp(k.d[i]) * tauPowT1[i] * E[j] * gaussianTauFactor(j, tau);
    }
    return sum;
}

double alphaRDeltaDelta(double delta, const DeltaPowers& dp, const double tauPowT[], double expMinusDelta,
                        const Gaussians& g) {
    double sum = 0.0;
    for (int i = 0; i < firstExponential; ++i) {
        const double d = exponent(i);
        sum += k.N[i] * d * (d - 1.0) * dp(k.d[i] - 2) * tauPowT[i];
    }
    for (int i = firstExponential; i < firstGaussian; ++i) {
        const double d = exponent(i);
        // The second delta derivative of delta^d exp(-delta) is delta^(d-2) exp(-delta) (d(d-1) -
        // 2 d delta + delta^2). dp(2) supplies delta^2, so the range must reach 2.
        sum += k.N[i] * tauPowT[i] * expMinusDelta * dp(k.d[i] - 2) *
               (d * (d - 1.0) - 2.0 * d * delta + dp(2));
    }
    for (int j = 0; j < eosGaussianTerms; ++j) {
        const int i = firstGaussian + j;
        const double d = exponent(i);
        const double phi = k.phi[j];
        // d is a small integer, so d * d is exactly d^2.
        sum += k.N[i] * dp(k.d[i] - 2) * tauPowT[i] * g.E[j] *
               (d * d + d * (4.0 * phi * delta * g.deltaOffset[j] - 1.0) +
                2.0 * phi * dp(2) * (2.0 * phi * g.deltaOffsetSquared[j] + 1.0));
    }
    return sum;
}

double alphaRTauTau(double tau, const DeltaPowers& dp, const double tauPowT2[], double expMinusDelta,
                    const Gaussians& g) {
    double sum = 0.0;
    for (int i = 0; i < firstExponential; ++i)
        sum += k.N[i] * k.t[i] * (k.t[i] - 1.0) * dp(k.d[i]) * tauPowT2[i];
    for (int i = firstExponential; i < firstGaussian; ++i)
        sum += k.N[i] * k.t[i] * (k.t[i] - 1.0) * dp(k.d[i]) * tauPowT2[i] * expMinusDelta;
    // tau^2 for the Gaussian bracket. The powers tau^(t-2) come in separately through tauPowT2.
    const double tauSquared = std::pow(tau, 2.0);
    for (int j = 0; j < eosGaussianTerms; ++j) {
        const int i = firstGaussian + j;
        const double t = k.t[i];
        const double beta = k.beta[j];
        const double tauOffset = tau - k.gamma[j];
        sum += k.N[i] * dp(k.d[i]) * tauPowT2[i] * g.E[j] *
               (eosCoefficientSquares.gaussianT[j] + t * (4.0 * beta * tau * tauOffset - 1.0) +
                2.0 * beta * tauSquared * (2.0 * beta * std::pow(tauOffset, 2.0) + 1.0));
    }
    return sum;
}

double alphaRDeltaTau(double delta, double tau, const DeltaPowers& dp, const double tauPowT1[],
                      double expMinusDelta, const Gaussians& g) {
    double sum = 0.0;
    for (int i = 0; i < firstExponential; ++i)
        sum += k.N[i] * exponent(i) * k.t[i] * dp(k.d[i] - 1) * tauPowT1[i];
    for (int i = firstExponential; i < firstGaussian; ++i)
        sum += k.N[i] * k.t[i] * tauPowT1[i] * expMinusDelta * dp(k.d[i] - 1) * (exponent(i) - delta);
    for (int j = 0; j < eosGaussianTerms; ++j) {
        const int i = firstGaussian + j;
        sum += k.N[i] * dp(k.d[i] - 1) * tauPowT1[i] * g.E[j] * gaussianDeltaFactor(j, delta, g) *
               gaussianTauFactor(j, tau);
    }
    return sum;
}

double alpha0Tau(double tau) {
    double sum = 0.0;
    for (int m = 0; m < eosIdealGasTerms; ++m) {
        const double b = k.b[m];
        const double e = std::exp(b * tau);
        // Each ideal term pairs a[m + 2] with b[m]. The term is the tau derivative of a log(1 -
        // exp(-b tau)), written with e = exp(b tau).
        sum += k.a[m + 2] * b * e / (e - 1.0);
    }
    return a2 + 1.5 / tau + sum;
}

double alpha0TauTau(double tau) {
    double sum = 0.0;
    for (int m = 0; m < eosIdealGasTerms; ++m) {
        const double b = k.b[m];
        const double e = std::exp(b * tau);
        // The tau derivative of b e / (e - 1) is -b^2 e / (e - 1)^2, hence the minus sign on the
        // sum.
        sum += k.a[m + 2] * eosCoefficientSquares.b[m] * e / std::pow(e - 1.0, 2.0);
    }
    return -1.5 / std::pow(tau, 2.0) - sum;
}

// The pieces every property needs, each computed only for the derivatives asked for.
struct Evaluation {
    double delta;
    double tau;
    double expMinusDelta;
    DeltaPowers dp;
    Gaussians g;
    Evaluation(double rho, double T, int lowestDeltaPower, int highestDeltaPower)
        : delta(reducedDensity(rho)),
          tau(inverseReducedTemperature(T)),
          expMinusDelta(std::exp(-delta)),
          dp(delta, lowestDeltaPower, highestDeltaPower),
          g(delta, GaussianTauParts(tau).value) {}
    // Takes tau and the Gaussian tau parts from precomputed temperature terms. Only the
    // density-side pieces are computed here, with delta powers 0..3 as the pressure sum needs.
    Evaluation(double rho, const PressureTemperatureTerms& terms)
        : delta(reducedDensity(rho)),
          tau(terms.tau),
          expMinusDelta(std::exp(-delta)),
          dp(delta, 0, 3),
          g(delta, terms.gaussianTau) {}
};

double pressureFromAlphaRDelta(double rho, double T, double delta, double aRDelta) {
    // p = rho R T (1 + delta alpha^r_delta).
    return rho * specificGasConstant * T * (1.0 + delta * aRDelta);
}

double internalEnergyFrom(double T, double tau, const DeltaPowers& dp, double expMinusDelta,
                          const double E[eosGaussianTerms]) {
    double tauPowT1[eosTermCount];
    tauPowers(tau, 1.0, tauPowT1);
    const double aRTau = alphaRTau(tau, dp, tauPowT1, expMinusDelta, E);
    // u = R T tau (alpha0_tau + alpha^r_tau).
    return specificGasConstant * T * tau * (alpha0Tau(tau) + aRTau);
}

// The derivatives the enthalpy needs, alpha^r_delta among them.
struct EnthalpyDerivatives {
    double delta, tau, aRDelta, a0Tau, aRTau;
    EnthalpyDerivatives(double rho, double T) {
        // The range 0..4 covers dp(d - 1), read by alphaRDelta, and dp(d), read by alphaRTau.
        const Evaluation ev(rho, T, 0, 4);
        double tauPowT[eosTermCount];
        double tauPowT1[eosTermCount];
        tauPowers(ev.tau, 0.0, tauPowT);
        tauPowers(ev.tau, 1.0, tauPowT1);
        delta = ev.delta;
        tau = ev.tau;
        aRDelta = alphaRDelta(ev.delta, ev.dp, tauPowT, ev.expMinusDelta, ev.g);
        a0Tau = alpha0Tau(ev.tau);
        aRTau = alphaRTau(ev.tau, ev.dp, tauPowT1, ev.expMinusDelta, ev.g.E);
    }
};

double enthalpyFrom(double T, const EnthalpyDerivatives& e) {
    // h = R T (1 + tau (alpha0_tau + alpha^r_tau) + delta alpha^r_delta).
    return specificGasConstant * T * (1.0 + e.tau * (e.a0Tau + e.aRTau) + e.delta * e.aRDelta);
}

}  // namespace

double hydrogenPressure(double rho, double T) {
    const Evaluation ev(rho, T, 0, 3);
    double tauPowT[eosTermCount];
    tauPowers(ev.tau, 0.0, tauPowT);
    return pressureFromAlphaRDelta(rho, T, ev.delta, alphaRDelta(ev.delta, ev.dp, tauPowT, ev.expMinusDelta, ev.g));
}

double hydrogenInternalEnergy(double rho, double T) {
    const Evaluation ev(rho, T, 1, 4);
    return internalEnergyFrom(T, ev.tau, ev.dp, ev.expMinusDelta, ev.g.E);
}

double hydrogenEnthalpy(double rho, double T) {
    const EnthalpyDerivatives e(rho, T);
    return enthalpyFrom(T, e);
}

double hydrogenIsochoricHeatCapacity(double rho, double T) {
    const Evaluation ev(rho, T, 1, 4);
    double tauPowT2[eosTermCount];
    tauPowers(ev.tau, 2.0, tauPowT2);
    const double aRTauTau = alphaRTauTau(ev.tau, ev.dp, tauPowT2, ev.expMinusDelta, ev.g);
    // c_v = -tau^2 (alpha0_tautau + alpha^r_tautau) R.
    return -std::pow(ev.tau, 2.0) * (alpha0TauTau(ev.tau) + aRTauTau) * gasConstant / eosMolarMass;
}

double hydrogenIsobaricHeatCapacity(double rho, double T) {
    // The range starts at -1 because alphaRDeltaDelta reads dp(d - 2), and it ends at 4 for the
    // tau derivatives' dp(d).
    const Evaluation ev(rho, T, -1, 4);
    double tauPowT[eosTermCount];
    double tauPowT1[eosTermCount];
    double tauPowT2[eosTermCount];
    tauPowers(ev.tau, 0.0, tauPowT);
    tauPowers(ev.tau, 1.0, tauPowT1);
    tauPowers(ev.tau, 2.0, tauPowT2);
    const double delta = ev.delta;
    const double tau = ev.tau;
    const double aRDelta = alphaRDelta(delta, ev.dp, tauPowT, ev.expMinusDelta, ev.g);
    const double aRDeltaDelta = alphaRDeltaDelta(delta, ev.dp, tauPowT, ev.expMinusDelta, ev.g);
    const double aRDeltaTau = alphaRDeltaTau(delta, tau, ev.dp, tauPowT1, ev.expMinusDelta, ev.g);
    const double aRTauTau = alphaRTauTau(tau, ev.dp, tauPowT2, ev.expMinusDelta, ev.g);
    // Molar mass in g/mol: the result is in kJ/(kg K).
    return gasConstant / 2.016 *
           (std::pow(1.0 + delta * aRDelta - delta * tau * aRDeltaTau, 2.0) /
                (1.0 + 2.0 * delta * aRDelta + std::pow(delta, 2.0) * aRDeltaDelta) -
            std::pow(tau, 2.0) * (alpha0TauTau(tau) + aRTauTau));
}

double pressureResidual(double rho, double pTarget, double T) {
    // Scaled difference from the target pressure. Density is the unknown at a fixed temperature.
    return pressureResidualScale * (hydrogenPressure(rho, T) - pTarget);
}

double referencePressureResidual(double rho, double pTarget) {
    // Uses the constant terms at referenceTemperature, so no tau pow or Gaussian tau work happens
    // per call.
    return pressureResidual(rho, pTarget, referenceTemperatureTerms);
}

double internalEnergyResidual(double T, double uTarget, double rho) {
    return hydrogenInternalEnergy(rho, T) - uTarget;
}

void pressureEnthalpyResidual(const double x[2], double pTarget, double hTarget, double F[4]) {
    const double T = x[0];
    const double rho = x[1];
    const EnthalpyDerivatives e(rho, T);  // alpha^r_delta serves both entries
    F[0] = pressureFromAlphaRDelta(rho, T, e.delta, e.aRDelta) - pTarget;
    F[1] = enthalpyFrom(T, e) - hTarget;
    // Only the first two entries carry residuals. The last two are always set to zero.
    F[2] = 0.0;
    F[3] = 0.0;
}

PressureTemperatureTerms pressureTemperatureTerms(double T) {
    PressureTemperatureTerms terms{};
    terms.T = T;
    terms.tau = inverseReducedTemperature(T);
    // Stores only the tau^t powers and Gaussian tau parts, which are what the pressure path reads.
    tauPowers(terms.tau, 0.0, terms.tauPowT);
    gaussianTauParts(terms.tau, terms.gaussianTau);
    return terms;
}

double hydrogenPressure(double rho, const PressureTemperatureTerms& terms) {
    const Evaluation ev(rho, terms);
    return pressureFromAlphaRDelta(rho, terms.T, ev.delta,
                                   alphaRDelta(ev.delta, ev.dp, terms.tauPowT, ev.expMinusDelta, ev.g));
}

double pressureResidual(double rho, double pTarget, const PressureTemperatureTerms& terms) {
    return pressureResidualScale * (hydrogenPressure(rho, terms) - pTarget);
}

EnergyDensityTerms energyDensityTerms(double rho) {
    EnergyDensityTerms terms{};
    terms.rho = rho;
    terms.delta = reducedDensity(rho);
    terms.expMinusDelta = std::exp(-terms.delta);
    const DeltaPowers dp(terms.delta, 1, 4);
    for (int n = 1; n <= 4; ++n) terms.deltaPow[n - 1] = dp(n);
    // Zero tau parts make Gaussians compute just the density offsets. Its E values are not used,
    // and only phi (delta - D)^2 is kept.
    const double noTau[eosGaussianTerms] = {};
    const Gaussians g(terms.delta, noTau);
    for (int j = 0; j < eosGaussianTerms; ++j) terms.gaussianDelta[j] = k.phi[j] * g.deltaOffsetSquared[j];
    return terms;
}

double hydrogenInternalEnergy(const EnergyDensityTerms& terms, double T) {
    const double tau = inverseReducedTemperature(T);
    const GaussianTauParts gaussianTau(tau);
    double E[eosGaussianTerms];
    for (int j = 0; j < eosGaussianTerms; ++j) E[j] = std::exp(terms.gaussianDelta[j] + gaussianTau.value[j]);
    // Adds the temperature half of each Gaussian exponent to the stored density half. The result
    // is the same as hydrogenInternalEnergy(rho, T) for the stored rho.
    return internalEnergyFrom(T, tau, DeltaPowers(terms.deltaPow), terms.expMinusDelta, E);
}

double internalEnergyResidual(double T, double uTarget, const EnergyDensityTerms& terms) {
    // Difference from the target internal energy. Temperature is the unknown at the density fixed
    // in terms.
    return hydrogenInternalEnergy(terms, T) - uTarget;
}

}  // namespace hydrogen
