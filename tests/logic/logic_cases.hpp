/*
 * Holds the expected behaviour of each control-logic block as data, plus the checkers that run a
 * block against it through a Stepper, a function from one full input vector to one full output
 * vector. checkCases hands each Case row to the stepper once and compares the result. checkRun
 * instead carries one input vector through several steps, copying chosen outputs back into inputs
 * before each later step. Every comparison goes through same, which is stricter than ==: it tells
 * signed zeros apart and checks NaN bits, except for the plain nan of the tables.
 */
#pragma once

// Case tables of the control-logic blocks, shared by the direct step tests and the
// tests that drive the built plug-ins. Each row gives every input port of the block
// (ports the block never reads carry NaN) and every output.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace logic_cases {

// The plain NaN of the tables: as an expected value it matches a NaN of any bits, see same.
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
// A quiet NaN with a payload of its own: expected back bit for bit where a block passes it on.
inline constexpr double payloadNan = std::bit_cast<double>(0x7ff80000deadbeefULL);

using Values = std::vector<double>;
// One major step: all inputs in, all outputs out.
using Stepper = std::function<Values(const Values&)>;

// One single-step check: what labels a failing row, in is the full input vector given to the
// stepper, and out is the full output vector expected back, compared element by element with same.
struct Case {
    const char* what;
    Values in;
    Values out;
};

// Same double: the plain nan of the tables matches any NaN, any other NaN only its own
// bits; a zero matches only a zero of the same sign.
inline bool same(double got, double want) {
    // An expected NaN whose bits differ from the plain nan, such as payloadNan, demands exactly
    // those bits in got, so a block that builds a new NaN instead of passing the input on fails
    // the row.
    if (std::isnan(want) && std::bit_cast<uint64_t>(want) != std::bit_cast<uint64_t>(nan))
        return std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want);
    // From here a NaN on either side matches only a NaN on the other, so an expected plain nan
    // accepts any NaN, whatever its payload or sign.
    if (std::isnan(got) || std::isnan(want)) return std::isnan(got) && std::isnan(want);
    // == alone treats 0.0 and -0.0 as equal; the sign-bit check makes an expected -0.0 fail
    // against 0.0, which rows such as "-0 value passes" rely on.
    return got == want && std::signbit(got) == std::signbit(want);
}

inline std::string show(const Values& v) {
    std::ostringstream s;
    // Seventeen significant digits print every double distinctly, so two values that fail same but
    // look alike, such as 1.0 and the next double up, still differ in the message.
    s.precision(17);
    s << '(';
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? ", " : "") << v[i];
    s << ')';
    return s.str();
}

inline ::testing::AssertionResult sameValues(const Values& got, const Values& want) {
    // A size mismatch fails at once. Otherwise the loop stops at the first element that fails
    // same, and the message prints both whole vectors rather than the index.
    bool ok = got.size() == want.size();
    for (std::size_t i = 0; ok && i < got.size(); ++i) ok = same(got[i], want[i]);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << show(got) << ", want " << show(want);
}

inline void checkCases(const Stepper& step, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so a failing row is reported under its label and the
        // remaining rows still run.
        EXPECT_TRUE(sameValues(step(c.in), c.out)) << c.what;
    }
}

// A run with outputs wired back to inputs as the containing model does: before
// every step after the first, each wired input takes its output of the previous
// step; then the step's own input changes are applied (they win over the wires).
struct Run {
    const char* what;
    // The inputs of step 0, and the vector that every later wire and change edits, so it must hold
    // every input port.
    Values start;
    std::vector<std::pair<int, int>> wires;  // (output, input)
    // Step k applies changes[k] if it exists; an empty map, or a list shorter than out, leaves
    // those steps without changes.
    std::vector<std::map<int, double>> changes;  // per step
    // Its length alone sets the number of steps.
    std::vector<Values> out;                     // expected outputs per step
};

inline void checkRun(const Stepper& step, const Run& run) {
    // One vector is carried across all steps, so a change stays in force until a wire or another
    // change overwrites that port. In the stage 2 run, the evaluate flag set to 0 at step 3 is
    // still 0 at step 5.
    Values in = run.start;
    Values last;
    for (std::size_t k = 0; k < run.out.size(); ++k) {
        // Wires are skipped at step 0 because last is still empty. Every wire index must lie
        // inside both the output vector and the input vector.
        if (k > 0)
            for (auto [o, i] : run.wires) in[i] = last[o];
        // Changes come after the wires, so they win. In the stage 3 run, step 3 sets input 1 to 0
        // right after the wire {1, 1} copied latch 1 into it, and the expected latch drops to 0.
        if (k < run.changes.size())
            for (auto [i, v] : run.changes[k]) in[i] = v;
        last = step(in);
        EXPECT_TRUE(sameValues(last, run.out[k])) << run.what << ", step " << k;
    }
}

inline void checkRuns(const Stepper& step, const std::vector<Run>& runs) {
    for (const Run& r : runs) checkRun(step, r);
}

// ---------------------------------------------------------------- phase selection
// in: x, held value, increment, dead time, failed value, level, must-be-0, must-be-1,
//     phase-1 value, phase-1 end, timer; out: selected, wait, restart, ph1, ph2, timer
inline Values phaseIn(double x, double level, double zero, double one, double timer,
                      double end = 10.0, double deadTime = 3.0) {
    // Held value 11.0, increment 0.5, failed value 44.0 and phase-1 value 88.0 are distinct, so
    // the selected output shows which source a row took, and an advance shows as timer + 0.5, for
    // example 1.0 to 1.5.
    return {x, 11.0, 0.5, deadTime, 44.0, level, zero, one, 88.0, end, timer};
}

// In phase 3, a level at or below 0 (-0 and -inf included) sets wait and checks must-be-0 == 0 and
// must-be-1 == 1; failing that restarts with 44.0 and timer 0. A level above 0, or NaN, advances
// while timer < dead time. Once the dead time is reached, 11.0 is selected if the condition holds
// and 44.0 if it fails. A NaN timer or dead time fails that comparison and never advances.
inline std::vector<Case> phaseCases() {
    // An x up to the phase-1 end selects 88.0 and presets the timer to the dead time, 3.0. An x
    // above that end and up to 19.0 is phase 2: selected 0 and the timer passed through. Above
    // 19.0 is phase 3. A NaN x fails both comparisons and lands in phase 3, while with end = +inf
    // an infinite x stays in phase 1 because inf <= inf.
    return {
        {"x at the phase-1 end", phaseIn(10.0, 5.0, 0.0, 1.0, 1.0), {88.0, 0.0, 0.0, 1.0, 0.0, 3.0}},
        {"x just above the phase-1 end", phaseIn(std::nextafter(10.0, 20.0), 5.0, 0.0, 1.0, 1.0),
         {0.0, 0.0, 0.0, 0.0, 1.0, 1.0}},
        {"x at 19.0", phaseIn(19.0, 5.0, 0.0, 1.0, 1.0), {0.0, 0.0, 0.0, 0.0, 1.0, 1.0}},
        {"x just above 19.0 advances", phaseIn(std::nextafter(19.0, 20.0), 5.0, 0.0, 1.0, 1.0),
         {0.0, 1.0, 0.0, 0.0, 0.0, 1.5}},
        {"phase-1 end at 19.0 leaves no phase 2", phaseIn(19.0, 5.0, 0.0, 1.0, 1.0, 19.0),
         {88.0, 0.0, 0.0, 1.0, 0.0, 3.0}},
        {"phase-1 end above 19.0", phaseIn(19.5, 5.0, 0.0, 1.0, 1.0, 25.0),
         {88.0, 0.0, 0.0, 1.0, 0.0, 3.0}},
        {"x = -inf", phaseIn(-inf, 5.0, 0.0, 1.0, 1.0), {88.0, 0.0, 0.0, 1.0, 0.0, 3.0}},
        {"x = +inf", phaseIn(inf, 5.0, 0.0, 1.0, 3.0), {11.0, 0.0, 0.0, 0.0, 0.0, 3.0}},
        {"x = +inf, end = +inf", phaseIn(inf, 5.0, 0.0, 1.0, 3.0, inf), {88.0, 0.0, 0.0, 1.0, 0.0, 3.0}},
        {"NaN x lands in phase 3", phaseIn(nan, 5.0, 0.0, 1.0, 3.0, inf), {11.0, 0.0, 0.0, 0.0, 0.0, 3.0}},
        {"NaN phase-1 end", phaseIn(5.0, 5.0, 0.0, 1.0, 1.0, nan), {0.0, 0.0, 0.0, 0.0, 1.0, 1.0}},
        {"level 0, condition holds: no restart", phaseIn(20.0, 0.0, 0.0, 1.0, 1.0),
         {11.0, 1.0, 0.0, 0.0, 0.0, 1.0}},
        {"level -inf, condition holds: no restart", phaseIn(20.0, -inf, 0.0, 1.0, 1.0),
         {11.0, 1.0, 0.0, 0.0, 0.0, 1.0}},
        {"level -0, condition fails: restart", phaseIn(20.0, -0.0, 1.0, 1.0, 2.0),
         {44.0, 1.0, 1.0, 0.0, 0.0, 0.0}},
        {"-0 counts as 0 in the condition", phaseIn(20.0, 0.0, -0.0, 1.0, 1.0),
         {11.0, 1.0, 0.0, 0.0, 0.0, 1.0}},
        {"NaN flag fails the condition", phaseIn(20.0, 0.0, nan, 1.0, 1.0),
         {44.0, 1.0, 1.0, 0.0, 0.0, 0.0}},
        {"second flag NaN fails the condition", phaseIn(20.0, 0.0, 0.0, nan, 1.0),
         {44.0, 1.0, 1.0, 0.0, 0.0, 0.0}},
        {"advance", phaseIn(20.0, 5.0, 0.0, 1.0, 1.0), {0.0, 1.0, 0.0, 0.0, 0.0, 1.5}},
        {"dead time elapsed, condition holds", phaseIn(20.0, 5.0, 0.0, 1.0, 3.0),
         {11.0, 0.0, 0.0, 0.0, 0.0, 3.0}},
        {"dead time elapsed, condition fails", phaseIn(20.0, 5.0, 1.0, 1.0, 3.0),
         {44.0, 0.0, 0.0, 0.0, 0.0, 3.0}},
        {"NaN level behaves as above 0", phaseIn(20.0, nan, 0.0, 1.0, 1.0),
         {0.0, 1.0, 0.0, 0.0, 0.0, 1.5}},
        {"NaN timer never advances", phaseIn(20.0, 5.0, 0.0, 1.0, nan), {11.0, 0.0, 0.0, 0.0, 0.0, nan}},
        {"NaN timer in phase 2", phaseIn(15.0, 5.0, 0.0, 1.0, nan), {0.0, 0.0, 0.0, 0.0, 1.0, nan}},
        {"NaN timer in a restart", phaseIn(20.0, 0.0, 1.0, 1.0, nan), {44.0, 1.0, 1.0, 0.0, 0.0, 0.0}},
        {"NaN timer in phase 1", phaseIn(5.0, 5.0, 0.0, 1.0, nan), {88.0, 0.0, 0.0, 1.0, 0.0, 3.0}},
        {"NaN dead time never advances", phaseIn(20.0, 5.0, 0.0, 1.0, 1.0, 10.0, nan),
         {11.0, 0.0, 0.0, 0.0, 0.0, 1.0}},
    };
}

inline std::vector<Run> phaseRuns() {
    // Increment 1.0, dead time 3.0; a restart, then level above 0.
    Values start{25.0, 11.0, 1.0, 3.0, 44.0, 0.0, 1.0, 1.0, 88.0, 10.0, 2.5};
    // Both runs wire timer output 5 into timer input 10. In the first run, step 0 restarts because
    // must-be-0 is 1.0, giving timer 0. Level 5.0 then advances the timer to 1, 2 and 3, where the
    // dead time is reached and the failed condition selects 44.0. In the second run, x = 5.0
    // presets 3.0, x = 15.0 passes it through phase 2, and x = 25.0 finds it elapsed.
    return {
        {"restart then dead time 1, 2, 3, 3", start, {{5, 10}},
         {{}, {{5, 5.0}}},
         {{44.0, 1.0, 1.0, 0.0, 0.0, 0.0},
          {0.0, 1.0, 0.0, 0.0, 0.0, 1.0},
          {0.0, 1.0, 0.0, 0.0, 0.0, 2.0},
          {0.0, 1.0, 0.0, 0.0, 0.0, 3.0},
          {44.0, 0.0, 0.0, 0.0, 0.0, 3.0},
          {44.0, 0.0, 0.0, 0.0, 0.0, 3.0}}},
        {"phase 1 presets the dead time", start, {{5, 10}},
         {{{0, 5.0}, {5, 5.0}}, {{0, 15.0}}, {{0, 25.0}}},
         {{88.0, 0.0, 0.0, 1.0, 0.0, 3.0},
          {0.0, 0.0, 0.0, 0.0, 1.0, 3.0},
          {44.0, 0.0, 0.0, 0.0, 0.0, 3.0}}},
    };
}

// ---------------------------------------------------------------- target-pressure ramp
// in: x, k, r, a, fR, fE, v, b, m, e; out: y, S, B, P
inline Values rampIn(double x, double fR = 0.0, double fE = 0.0, double r = 100.0, double e = 3.0) {
    // Fixes k = 2, a = 10, v = 300, b = 20 and m = 5. The rows fit y = b + (((r - a) - m) - x) * k
    // for x up to the threshold (r - a) - m, and y = v above it, with outputs S = a, B = b or v,
    // and P = m. For example, x = 50 gives 20 + (85 - 50) * 2 = 90.
    return {x, 2.0, r, 10.0, fR, fE, 300.0, 20.0, 5.0, e};
}

inline std::vector<Case> rampCases() {
    // A fR of exactly 1 puts r in place of a, so S = 100 and the threshold is -5: x = -10 gives 20
    // + (-5 + 10) * 2 = 30. A fE of exactly 1 adds e to m, so P = 8: x = 50 gives 20 + (82 - 50) *
    // 2 = 84. With r = inf the offset forms inf - inf, hence a NaN y.
    return {
        {"ramp below the threshold", rampIn(50.0), {90.0, 10.0, 20.0, 5.0}},
        {"above the threshold", rampIn(90.0), {300.0, 10.0, 300.0, 5.0}},
        {"x = d takes the ramp", rampIn(85.0), {20.0, 10.0, 20.0, 5.0}},
        {"x just above d", rampIn(std::nextafter(85.0, 90.0)), {300.0, 10.0, 300.0, 5.0}},
        {"offset flag, x below -P", rampIn(-10.0, 1.0), {30.0, 100.0, 20.0, 5.0}},
        {"offset flag, x above -P", rampIn(0.0, 1.0), {300.0, 100.0, 300.0, 5.0}},
        {"term flag", rampIn(50.0, 0.0, 1.0), {84.0, 10.0, 20.0, 8.0}},
        {"flag 2.0 is no flag", rampIn(50.0, 2.0, 2.0), {90.0, 10.0, 20.0, 5.0}},
        {"flag 0.5 is no flag", rampIn(50.0, 0.5, 0.5), {90.0, 10.0, 20.0, 5.0}},
        {"NaN flags are no flags", rampIn(50.0, nan, nan), {90.0, 10.0, 20.0, 5.0}},
        {"-0 flags are no flags", rampIn(50.0, -0.0, -0.0), {90.0, 10.0, 20.0, 5.0}},
        {"NaN x", rampIn(nan), {nan, 10.0, 20.0, 5.0}},
        {"offset flag with r = inf", rampIn(50.0, 1.0, 0.0, inf), {nan, inf, 20.0, 5.0}},
        {"term flag with NaN extra term", rampIn(50.0, 0.0, 1.0, 100.0, nan), {nan, 10.0, 20.0, nan}},
        {"x = -inf", rampIn(-inf), {inf, 10.0, 20.0, 5.0}},
        // 0.1 + (((1.0 - 0.1) - 0.45) - 0.3) * 3.0 rounded step by step as written gives the
        // double nearest 0.55; regrouping the threshold or the ramp lands an ulp or two off.
        {"rounding follows the written grouping", {0.3, 3.0, 1.0, 0.1, 0.0, 0.0, 300.0, 0.1, 0.45, 3.0},
         {0.55, 0.1, 0.1, 0.45}},
    };
}

inline std::vector<Run> rampRuns() {
    // Output B feeds b. Step 0 is above the threshold, so B = v = 300. From then on b = 300, so x
    // = 50 gives 300 + (85 - 50) * 2 = 370 and x = 80 gives 310.
    return {
        {"base fed back continues from v", rampIn(90.0), {{2, 7}},
         {{}, {{0, 50.0}}, {{0, 80.0}}},
         {{300.0, 10.0, 300.0, 5.0}, {370.0, 10.0, 300.0, 5.0}, {310.0, 10.0, 300.0, 5.0}}},
    };
}

// ---------------------------------------------------------------- switch-over gate
// in: block0, enable, -, -, unused, -, -, block7, block8, -, value; out: 0, passed, enabled
inline Values gateIn(double b0, double enable, double b7, double b8, double value, double in4 = 4.0) {
    // Ports the gate never reads are NaN. Port 4 defaults to 4.0, and one row sets it to NaN to
    // show it has no effect.
    return {b0, enable, nan, nan, in4, nan, nan, b7, b8, nan, value};
}

inline std::vector<Case> switchOverGateCases() {
    // Any blocking input exactly 1 zeroes every output; 0.999 and NaN do not block. Otherwise
    // passed carries the value with its bits, and enabled carries it only when enable is 1. Output
    // 0 is 0 in each row.
    return {
        {"input 0 blocks", gateIn(1.0, 1.0, 0.0, 0.0, 7.5), {0.0, 0.0, 0.0}},
        {"input 7 blocks", gateIn(0.0, 1.0, 1.0, 0.0, 7.5), {0.0, 0.0, 0.0}},
        {"input 8 blocks", gateIn(0.0, 1.0, 0.0, 1.0, 7.5), {0.0, 0.0, 0.0}},
        {"open and enabled", gateIn(0.0, 1.0, 0.0, 0.0, 7.5), {0.0, 7.5, 7.5}},
        {"input 4 has no effect", gateIn(0.0, 1.0, 0.0, 0.0, 7.5, nan), {0.0, 7.5, 7.5}},
        {"open, not enabled", gateIn(0.0, 0.0, 0.0, 0.0, 7.5), {0.0, 7.5, 0.0}},
        {"NaN blocking flags do not block", gateIn(nan, 1.0, nan, nan, 7.5), {0.0, 7.5, 7.5}},
        {"0.999 does not block", gateIn(0.999, 1.0, 0.0, 0.0, 7.5), {0.0, 7.5, 7.5}},
        {"NaN enable", gateIn(0.0, nan, 0.0, 0.0, 7.5), {0.0, 7.5, 0.0}},
        {"NaN value passes", gateIn(0.0, 1.0, 0.0, 0.0, nan), {0.0, nan, nan}},
        {"-0 value passes", gateIn(0.0, 1.0, 0.0, 0.0, -0.0), {0.0, -0.0, -0.0}},
    };
}

// ---------------------------------------------------------------- switch-over stage 1
// in: -, blocking flag, value
inline std::vector<Case> switchOverStage1Cases() {
    // Only a flag of exactly 1 blocks, giving 0. Any other flag, 2.0 and NaN included, passes the
    // value with its bits, -0 and NaN kept.
    return {
        {"blocked", {nan, 1.0, 5.0}, {0.0}},
        {"open", {nan, 0.0, 5.0}, {5.0}},
        {"NaN flag does not block", {nan, nan, 5.0}, {5.0}},
        {"2.0 does not block", {nan, 2.0, -0.0}, {-0.0}},
        {"NaN value passes", {nan, 0.0, nan}, {nan}},
    };
}

// ---------------------------------------------------------------- switch-over stage 2
// in: evaluate, p1, p2, -, override condition, release, override flag, held
inline Values stage2In(double eval, double p1, double p2, double cond, double release, double flag,
                       double held) {
    // Port 3 is never read and is filled with NaN.
    return {eval, p1, p2, nan, cond, release, flag, held};
}

inline std::vector<Case> switchOverStage2Cases() {
    // Without the override flag, a release below 1 gives 1 outright. Otherwise evaluate 1 gives 1
    // when p1 - p2 >= 2e6, and 0 below that or with a NaN pressure; any other evaluate passes the
    // held value unchanged, 0.25 included. A NaN release is not below 1. With override flag 1, the
    // result is 1 only when the condition is 0 or -0 and the difference reaches 2e6, whatever the
    // release.
    return {
        {"release below 1 raises", stage2In(0.0, nan, nan, 0.0, 0.5, 0.0, 0.0), {1.0}},
        {"difference exactly 2e6", stage2In(1.0, 3.0e6, 1.0e6, 0.0, 1.0, 0.0, 0.0), {1.0}},
        {"difference 1.5e6", stage2In(1.0, 3.0e6, 1.5e6, 0.0, 1.0, 0.0, 1.0), {0.0}},
        {"difference just below 2e6", stage2In(1.0, 3.0e6, 1000000.5, 0.0, 1.0, 0.0, 1.0), {0.0}},
        {"NaN pressure evaluates to 0", stage2In(1.0, nan, 1.0e6, 0.0, 1.0, 0.0, 1.0), {0.0}},
        {"held 1", stage2In(0.0, 3.0e6, 0.0, 0.0, 1.0, 0.0, 1.0), {1.0}},
        {"held value passes as it is", stage2In(0.0, 3.0e6, 0.0, 0.0, 2.0, 0.0, 0.25), {0.25}},
        {"NaN release, held 0", stage2In(0.0, 3.0e6, 0.0, 0.0, nan, 0.0, 0.0), {0.0}},
        {"NaN release evaluates", stage2In(1.0, 3.0e6, 1.0e6, 0.0, nan, 0.0, 0.0), {1.0}},
        {"NaN evaluate flag holds", stage2In(nan, 3.0e6, 1.0e6, 0.0, 1.0, 0.0, 0.0), {0.0}},
        {"override gives 1", stage2In(0.0, 3.5e6, 1.0e6, 0.0, 0.5, 1.0, 0.0), {1.0}},
        {"override condition not 0", stage2In(0.0, 3.5e6, 1.0e6, 1.0, 0.5, 1.0, 1.0), {0.0}},
        {"override with NaN pressure", stage2In(0.0, 3.5e6, nan, 0.0, 0.5, 1.0, 1.0), {0.0}},
        {"override with NaN condition", stage2In(0.0, 3.5e6, 1.0e6, nan, 0.5, 1.0, 1.0), {0.0}},
        {"override with -0 condition", stage2In(0.0, 3.0e6, 1.0e6, -0.0, 2.0, 1.0, 0.0), {1.0}},
        {"override, small difference", stage2In(1.0, 3.0e6, 1.5e6, 0.0, 0.5, 1.0, 1.0), {0.0}},
        {"NaN override flag applies none", stage2In(0.0, 3.0e6, 1.5e6, 1.0, 0.5, nan, 0.0), {1.0}},
    };
}

inline std::vector<Run> switchOverStage2Runs() {
    // The output feeds held. Step 0 raises through release 0.5, and step 1 holds the 1. Step 2
    // evaluates 3e6 - 2e6 = 1e6 and drops to 0, and step 3 holds it. Step 4 overrides with a
    // difference of 2.5e6. Step 5 clears the flag and, with evaluate still 0, holds the 1.
    return {
        {"decision held between evaluations", stage2In(0.0, 3.0e6, 2.0e6, 0.0, 0.5, 0.0, 0.0), {{0, 7}},
         {{}, {{5, 1.0}}, {{0, 1.0}}, {{0, 0.0}}, {{6, 1.0}, {2, 0.5e6}}, {{6, 0.0}}},
         {{1.0}, {1.0}, {0.0}, {0.0}, {1.0}, {1.0}}},
    };
}

// ---------------------------------------------------------------- switch-over stage 3
// in: level, latch, set request, set condition, mode, increment, running sum
// out: set condition, latch, sum
inline std::vector<Case> switchOverStage3Cases() {
    // In every row the sum output is sum + increment (1.0 + 0.5 = 1.5), and the condition output
    // is input 3 with its bits. In mode 1, a non-zero condition (NaN counts) with a level not
    // below 2 sets the latch; in any other mode, NaN included, a request of exactly 1 sets it.
    // Setting turns a latch of 0 or -0 into 1; otherwise the latch passes as it is.
    return {
        {"set at level 2.0", {2.0, 0.0, 0.0, 1.0, 1.0, 0.5, 1.0}, {1.0, 1.0, 1.5}},
        {"no set at level 1.999", {1.999, 0.0, 0.0, 1.0, 1.0, 0.5, 1.0}, {1.0, 0.0, 1.5}},
        {"condition 0 blocks, request ignored", {5.0, 0.0, 1.0, 0.0, 1.0, 0.5, 1.0}, {0.0, 0.0, 1.5}},
        {"condition -0 blocks", {5.0, 0.0, 1.0, -0.0, 1.0, 0.5, 1.0}, {-0.0, 0.0, 1.5}},
        {"request sets in the other mode", {0.0, 0.0, 1.0, 0.0, 0.0, 0.5, 1.0}, {0.0, 1.0, 1.5}},
        {"request 0.5 does not set", {0.0, 0.0, 0.5, 0.0, 0.0, 0.5, 1.0}, {0.0, 0.0, 1.5}},
        {"NaN mode is the other mode", {0.0, 0.0, 1.0, 0.0, nan, 0.5, 1.0}, {0.0, 1.0, 1.5}},
        {"latch 1 stays", {0.0, 1.0, 0.0, 0.0, 1.0, 0.5, 1.0}, {0.0, 1.0, 1.5}},
        {"latch 0.5 passes", {5.0, 0.5, 1.0, 1.0, 1.0, 0.5, 1.0}, {1.0, 0.5, 1.5}},
        {"NaN latch passes", {5.0, nan, 1.0, 1.0, 1.0, 0.5, 1.0}, {1.0, nan, 1.5}},
        {"latch -0 sets", {5.0, -0.0, 0.0, 1.0, 1.0, 0.5, 1.0}, {1.0, 1.0, 1.5}},
        {"latch -0 unset stays -0", {0.0, -0.0, 0.0, 1.0, 1.0, 0.5, 1.0}, {1.0, -0.0, 1.5}},
        {"NaN condition counts as non-zero", {5.0, 0.0, 0.0, nan, 1.0, 0.5, 1.0}, {nan, 1.0, 1.5}},
        {"NaN level is not below 2", {nan, 0.0, 0.0, 1.0, 1.0, 0.5, 1.0}, {1.0, 1.0, 1.5}},
        {"NaN increment", {0.0, 0.0, 0.0, 1.0, 1.0, nan, 1.0}, {1.0, 0.0, nan}},
        {"NaN sum", {0.0, 0.0, 0.0, 1.0, 1.0, 0.5, nan}, {1.0, 0.0, nan}},
    };
}

inline std::vector<Run> switchOverStage3Runs() {
    // The latch feeds itself and the sum feeds input 6, so the sum climbs by 0.5 per step. The
    // request at step 1 sets the latch in mode 0, and the wire keeps it at step 2. Step 3 forces
    // it to 0, and step 4 sets it again through mode 1, condition 1 and level 3.
    return {
        {"set-only latch and running sum", {0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0}, {{1, 1}, {2, 6}},
         {{}, {{2, 1.0}}, {{2, 0.0}}, {{1, 0.0}}, {{4, 1.0}, {3, 1.0}, {0, 3.0}}},
         {{0.0, 0.0, 0.5}, {0.0, 1.0, 1.0}, {0.0, 1.0, 1.5}, {0.0, 0.0, 2.0}, {1.0, 1.0, 2.5}}},
    };
}

// ---------------------------------------------------------------- dead-time timer
// in: timer, marker, dead time, increment, start, mode, other start, gate 0, gate 1
// out: timer, marker, running, trigger, mode
inline std::vector<Case> deadTimeCases() {
    // A running timer up to the dead time advances by the increment, 3 to 4. A timer above it, or
    // a NaN timer or dead time, expires to timer 0 with the marker plus the increment: 0 to 1, or
    // NaN with a NaN increment. A start with marker exactly 1 clears the marker instead of
    // starting. Idle gives timer 0, even from -0, and holds the marker. The mode output repeats
    // input 5.
    return {
        {"gated start", {0.0, 0.0, 3.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 1.0, 1.0, 1.0}},
        {"gate holds, no request: idle", {0.0, 0.0, 3.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0},
         {0.0, 0.0, 0.0, 1.0, 1.0}},
        {"gate closed: idle", {0.0, 0.0, 3.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, {0.0, 0.0, 0.0, 0.0, 1.0}},
        {"gate with -0 holds", {0.0, 0.0, 3.0, 1.0, 1.0, 1.0, 0.0, -0.0, 1.0}, {1.0, 0.0, 1.0, 1.0, 1.0}},
        {"other mode, other start", {0.0, 0.0, 3.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0}, {1.0, 0.0, 1.0, 1.0, 0.0}},
        {"other mode, request", {0.0, 0.0, 3.0, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0}, {1.0, 0.0, 1.0, 0.0, 0.0}},
        {"NaN mode is the other mode", {0.0, 0.0, 3.0, 1.0, 0.0, nan, 1.0, 0.0, 1.0},
         {1.0, 0.0, 1.0, 1.0, nan}},
        {"NaN request does not start", {0.0, 0.0, 3.0, 1.0, nan, 0.0, 0.0, 0.0, 1.0},
         {0.0, 0.0, 0.0, 0.0, 0.0}},
        {"timer at the dead time advances", {3.0, 0.0, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0},
         {4.0, 0.0, 1.0, 0.0, 0.0}},
        {"timer just above expires", {std::nextafter(3.0, 4.0), 0.0, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0},
         {0.0, 1.0, 0.0, 0.0, 0.0}},
        {"running timer goes on without start", {2.0, 0.0, 3.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0},
         {3.0, 0.0, 1.0, 0.0, 0.0}},
        {"marker 0.5 expires to 1.5", {0.0, 0.5, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0},
         {0.0, 1.5, 0.0, 0.0, 0.0}},
        {"set marker clears", {0.0, 1.0, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 0.0, 0.0}},
        {"idle holds the marker", {0.0, 7.0, 3.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}, {0.0, 7.0, 0.0, 0.0, 0.0}},
        {"idle with -0 timer", {-0.0, 7.0, 3.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}, {0.0, 7.0, 0.0, 0.0, 0.0}},
        {"NaN timer expires", {nan, 0.0, 3.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}, {0.0, 1.0, 0.0, 0.0, 0.0}},
        {"NaN dead time expires", {0.0, 0.0, nan, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0}, {0.0, 1.0, 0.0, 0.0, 0.0}},
        {"NaN marker stays", {1.0, nan, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0}, {0.0, nan, 0.0, 0.0, 0.0}},
        {"NaN increment", {1.0, 0.0, 3.0, nan, 1.0, 0.0, 0.0, 0.0, 1.0}, {nan, 0.0, 1.0, 0.0, 0.0}},
        {"NaN increment on expiry", {5.0, 0.0, 3.0, nan, 1.0, 0.0, 0.0, 0.0, 1.0}, {0.0, nan, 0.0, 0.0, 0.0}},
    };
}

inline std::vector<Run> deadTimeRuns() {
    // Start request 1, mode 0 and both gates 0; the wires feed the timer and the marker back.
    const Values start{0.0, 0.0, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    // Trigger and mode stay 0 throughout these runs, so each expected row varies only timer,
    // marker and running.
    auto row = [](double t, double m, double r) { return Values{t, m, r, 0.0, 0.0}; };
    // In the first run the timer counts 1 to 4, since 3 is not above the dead time. It expires at
    // 4 to timer 0 and marker 1, spends one step clearing the marker under the held start, then
    // starts again. In the second run the request drops at step 1, so after expiry the marker 1 is
    // held through steps 5 and 6. The request returns at step 7 and clears it, and step 8 starts.
    return {
        {"start held: 1, 2, 3, 4, 0, 0, 1, 2", start, {{0, 0}, {1, 1}}, {},
         {row(1, 0, 1), row(2, 0, 1), row(3, 0, 1), row(4, 0, 1), row(0, 1, 0), row(0, 0, 0), row(1, 0, 1),
          row(2, 0, 1)}},
        {"marker held while idle, cleared by the next start", start, {{0, 0}, {1, 1}},
         {{}, {{4, 0.0}}, {}, {}, {}, {}, {}, {{4, 1.0}}},
         {row(1, 0, 1), row(2, 0, 1), row(3, 0, 1), row(4, 0, 1), row(0, 1, 0), row(0, 1, 0), row(0, 1, 0),
          row(0, 0, 0), row(1, 0, 1)}},
    };
}

// ---------------------------------------------------------------- reset trigger
// in: running, threshold, increment, value, level, latch; out: running, trigger, latch
inline std::vector<Case> resetTriggerCases() {
    // A value at or above the threshold, or a latch of exactly 1, sets: running advances by the
    // increment, 2.0 to 2.5, and trigger and latch give 1. A level at or above 99, +inf included,
    // clears everything to 0; a NaN level does not. When nothing sets, the outputs are zeros, and
    // NaN comparisons never set.
    return {
        {"value at the threshold sets", {2.0, 10.0, 0.5, 10.0, 0.0, 0.0}, {2.5, 1.0, 1.0}},
        {"latch holds below the threshold", {2.0, 10.0, 0.5, 9.0, 0.0, 1.0}, {2.5, 1.0, 1.0}},
        {"neither", {2.0, 10.0, 0.5, 9.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
        {"NaN latch is not set", {2.0, 10.0, 0.5, 9.0, 0.0, nan}, {0.0, 0.0, 0.0}},
        {"latch 0.5 is not set", {2.0, 10.0, 0.5, 9.0, 0.0, 0.5}, {0.0, 0.0, 0.0}},
        {"level 99 clears", {2.0, 10.0, 0.5, 12.0, 99.0, 1.0}, {0.0, 0.0, 0.0}},
        {"level 98.9 does not clear", {2.0, 10.0, 0.5, 12.0, 98.9, 1.0}, {2.5, 1.0, 1.0}},
        {"level +inf clears", {2.0, 10.0, 0.5, 12.0, inf, 0.0}, {0.0, 0.0, 0.0}},
        {"NaN level does not clear", {2.0, 10.0, 0.5, 12.0, nan, 0.0}, {2.5, 1.0, 1.0}},
        {"NaN value, latch set", {2.0, 10.0, 0.5, nan, 0.0, 1.0}, {2.5, 1.0, 1.0}},
        {"NaN threshold, latch clear", {2.0, nan, 0.5, 12.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
        {"NaN running value passes while set", {nan, 10.0, 0.5, 12.0, 0.0, 0.0}, {nan, 1.0, 1.0}},
    };
}

inline std::vector<Run> resetTriggerRuns() {
    const Values start{0.0, 10.0, 0.5, 8.0, 50.0, 0.0};
    // Running and latch are fed back. Value 10 sets at step 2, and running climbs 0.5 and 1.0,
    // then 1.5 and 2.0 held by the latch while the value drops to 9 and 8. Level 99 at step 6
    // clears everything, and level 50 with value 5 stays clear. In the second run, 98.9 is below
    // 99, so the climb continues.
    return {
        {"latch through the threshold and the clear at 99", start, {{0, 0}, {2, 5}},
         {{}, {{3, 9.0}}, {{3, 10.0}}, {{3, 11.0}}, {{3, 9.0}}, {{3, 8.0}}, {{4, 99.0}, {3, 5.0}},
          {{4, 50.0}}},
         {{0, 0, 0}, {0, 0, 0}, {0.5, 1, 1}, {1.0, 1, 1}, {1.5, 1, 1}, {2.0, 1, 1}, {0, 0, 0}, {0, 0, 0}}},
        {"98.9 does not clear", start, {{0, 0}, {2, 5}},
         {{{3, 10.0}}, {{3, 5.0}, {4, 98.9}}, {}},
         {{0.5, 1, 1}, {1.0, 1, 1}, {1.5, 1, 1}}},
    };
}

// ---------------------------------------------------------------- tank reset override
inline std::vector<Case> tankResetOverrideCases() {
    // in: value, override flag. A flag of exactly 1 gives (1, 1); any other flag gives (0, value),
    // with the value's bits.
    return {
        {"override", {0.4, 1.0}, {1.0, 1.0}},
        {"no override", {0.4, 0.0}, {0.0, 0.4}},
        {"NaN flag is no override", {0.4, nan}, {0.0, 0.4}},
        {"NaN value passes", {nan, 0.0}, {0.0, nan}},
        {"2.0 is no override", {-0.0, 2.0}, {0.0, -0.0}},
    };
}

// ---------------------------------------------------------------- selection and gates
inline std::vector<Case> selectionStageCases() {
    // Output 0 whatever the six inputs are, NaN and infinities included.
    return {
        {"finite inputs", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {0.0}},
        {"NaN inputs", {nan, nan, nan, nan, nan, nan}, {0.0}},
        {"infinite inputs", {inf, -inf, inf, -inf, inf, -inf}, {0.0}},
    };
}

inline std::vector<Case> outputStorageCases() {
    // Both outputs take the first choice unless it compares equal to 0, -0 included. NaN never
    // equals 0, so a NaN first choice passes instead of falling back.
    return {
        {"first choice", {2.0, 3.0}, {2.0, 2.0}},
        {"0 takes the fallback", {0.0, 3.0}, {3.0, 3.0}},
        {"-0 takes the fallback", {-0.0, 3.0}, {3.0, 3.0}},
        {"NaN first choice passes", {nan, 3.0}, {nan, nan}},
        {"NaN fallback", {0.0, nan}, {nan, nan}},
        {"infinite first choice", {-inf, 3.0}, {-inf, -inf}},
    };
}

// in: mass flow, signal, stop flag; out: flow, signal, stopped
inline std::vector<Case> tankOutletGateCases() {
    // A stop flag of exactly 1 gives flow 0, signal 1 and stopped 1, even with a NaN flow.
    // Otherwise flow and signal pass with their bits and stopped is 0.
    return {
        {"stopped with NaN flow", {nan, 0.3, 1.0}, {0.0, 1.0, 1.0}},
        {"0.999 does not stop", {2.0, 0.3, 0.999}, {2.0, 0.3, 0.0}},
        {"NaN does not stop", {2.0, 0.3, nan}, {2.0, 0.3, 0.0}},
        {"flag 0", {2.0, 0.3, 0.0}, {2.0, 0.3, 0.0}},
        {"NaN and -0 pass", {-0.0, nan, 0.0}, {-0.0, nan, 0.0}},
    };
}

// Hiloran: (flow, blocking)
inline std::vector<Case> outletGateCases() {
    // This gate passes only when blocking compares equal to 0, so NaN blocks. The last row puts
    // 2.5 on the blocking port; with the two ports taken in the other order that row would pass
    // 2.5 and fail.
    return {
        {"open", {2.5, 0.0}, {2.5}},
        {"-0 opens", {2.5, -0.0}, {2.5}},
        {"NaN blocks", {2.5, nan}, {0.0}},
        {"1 blocks", {2.5, 1.0}, {0.0}},
        {"NaN flow passes", {nan, 0.0}, {nan}},
        {"ports: (0, 2.5) is blocked", {0.0, 2.5}, {0.0}},
    };
}

// Ivrenko: (blocking, flow)
inline std::vector<Case> checkGateCases() {
    // The same rule as the Hiloran table with the ports in the opposite order; its last row
    // likewise fails if the ports are read the other way round.
    return {
        {"open", {0.0, 2.5}, {2.5}},
        {"-0 opens", {-0.0, 2.5}, {2.5}},
        {"NaN blocks", {nan, 2.5}, {0.0}},
        {"1 blocks", {1.0, 2.5}, {0.0}},
        {"NaN flow passes", {0.0, nan}, {nan}},
        {"ports: (2.5, 0) is blocked", {2.5, 0.0}, {0.0}},
    };
}

// ---------------------------------------------------------------- inequality flags and locks
// in: watched, previous; out: flag, copy
inline std::vector<Case> inequalityFlagCases() {
    // The flag is watched != previous: 0 and -0 compare equal, a NaN on either side is unequal,
    // and values one ulp apart differ. The copy is watched itself, so the -0 and payload rows
    // check that it is passed bit for bit.
    return {
        {"equal", {5.0, 5.0}, {0.0, 5.0}},
        {"different", {5.0, 4.0}, {1.0, 5.0}},
        {"0 equals -0", {0.0, -0.0}, {0.0, 0.0}},
        {"-0 is copied as it is", {-0.0, 0.0}, {0.0, -0.0}},
        {"equal infinities", {inf, inf}, {0.0, inf}},
        {"opposite infinities", {-inf, inf}, {1.0, -inf}},
        {"NaN on both", {nan, nan}, {1.0, nan}},
        {"NaN watched", {nan, 3.0}, {1.0, nan}},
        {"NaN previous", {3.0, nan}, {1.0, 3.0}},
        {"a NaN's payload is copied bit for bit", {payloadNan, 0.0}, {1.0, payloadNan}},
        {"one ulp apart", {1.0, std::nextafter(1.0, 2.0)}, {1.0, 1.0}},
    };
}

// Step 4 compares NaN with 6, and step 5 compares NaN with the fed-back NaN; both flag 1 because
// NaN never equals itself.
inline std::vector<Run> inequalityFlagRuns() {
    // The copy returns on input 1: the flag marks each step in which input 0 changed.
    return {
        {"flag on change", {5.0, 5.0}, {{1, 1}},
         {{}, {{0, 5.0}}, {{0, 6.0}}, {{0, 6.0}}, {{0, nan}}, {{0, nan}}},
         {{0.0, 5.0}, {0.0, 5.0}, {1.0, 6.0}, {0.0, 6.0}, {1.0, nan}, {1.0, nan}}},
    };
}

// in: value, lock flag; out: value or 1.0
inline std::vector<Case> lockCases() {
    // Only a flag of exactly 1 locks, and a locked output is 1.0 even for a NaN value. One ulp
    // below 1, +inf and NaN leave the value passing with its bits.
    return {
        {"locked", {0.3, 1.0}, {1.0}},
        {"locked NaN", {nan, 1.0}, {1.0}},
        {"unlocked", {0.3, 0.0}, {0.3}},
        {"2.0 does not lock", {0.3, 2.0}, {0.3}},
        {"just below 1.0 does not lock", {0.3, std::nextafter(1.0, 0.0)}, {0.3}},
        {"+inf does not lock", {0.3, inf}, {0.3}},
        {"NaN does not lock", {0.3, nan}, {0.3}},
        {"NaN passes unlocked", {nan, 0.0}, {nan}},
        {"a NaN's payload passes unlocked", {payloadNan, 0.0}, {payloadNan}},
        {"-0 passes unlocked", {-0.0, -0.0}, {-0.0}},
    };
}

// ---------------------------------------------------------------- blocks with own states
// Each row gives the inputs, then the stored states before the step (Yselmo: the time
// of a 0.2 s hit first); out: the outputs, then the stored states after the update.

// Ulmoris: inputs 0..6, held output; out: 0, gated, held output
inline Values gateStateIn(double b2, double b4, double b5, double held) {
    // Inputs 0, 1, 3 and 6 stay at 1, and the rows show they do not block, so only inputs 2, 4 and
    // 5 vary.
    return {1.0, 1.0, b2, 1.0, b4, b5, 1.0, held};
}

inline std::vector<Case> compressorGateCases() {
    // Any of inputs 2, 4 or 5 at exactly 1 zeroes both the gated and the held output. Otherwise
    // the held value passes, NaN included. Output 0 is 0 in every row.
    return {
        {"initial state stays 0", gateStateIn(0.0, 0.0, 0.0, 0.0), {0.0, 0.0, 0.0}},
        {"held value passes, unread inputs at 1", gateStateIn(0.0, 0.0, 0.0, 2.5), {0.0, 2.5, 2.5}},
        {"input 2 blocks", gateStateIn(1.0, 0.0, 0.0, 2.5), {0.0, 0.0, 0.0}},
        {"input 4 blocks", gateStateIn(0.0, 1.0, 0.0, 2.5), {0.0, 0.0, 0.0}},
        {"input 5 blocks", gateStateIn(0.0, 0.0, 1.0, 2.5), {0.0, 0.0, 0.0}},
        {"NaN, 0.5 and 2.0 do not block", gateStateIn(nan, 0.5, 2.0, 2.5), {0.0, 2.5, 2.5}},
        {"NaN held value passes", gateStateIn(0.0, 0.0, 0.0, nan), {0.0, nan, nan}},
    };
}

inline std::vector<Run> compressorGateRuns() {
    // Held output 2 feeds held input 7. Once step 2 blocks, the held value becomes 0 and stays 0
    // after the block lifts, so the restored 2.5 never returns.
    return {
        {"restored value held until blocked once", gateStateIn(0.0, 0.0, 0.0, 2.5), {{2, 7}},
         {{}, {}, {{4, 1.0}}, {{4, 0.0}}, {}},
         {{0.0, 2.5, 2.5}, {0.0, 2.5, 2.5}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}},
    };
}

// Wendrel: threshold, increment, value, limit, timerSum, latchState;
// out: trigger, previous latch, timerSum, latchState
inline std::vector<Case> resetLatchTimerCases() {
    // A value at or above the threshold, or a latchState of exactly 1, advances timerSum by the
    // increment and gives latchState 1. The trigger is then 1 unless the new sum reaches the
    // limit: 2 + 1 = 3 against limit 3 gives 0, while a NaN limit or sum keeps 1. Otherwise every
    // output is 0 except the previous latch, which repeats the latch input with its bits.
    return {
        {"value at the threshold sets", {5.0, 1.0, 5.0, 10.0, 1.0, 0.0}, {1.0, 0.0, 2.0, 1.0}},
        {"below the threshold, not latched", {5.0, 1.0, 4.0, 10.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
        {"latched, below the threshold", {5.0, 1.0, 4.0, 10.0, 2.0, 1.0}, {1.0, 1.0, 3.0, 1.0}},
        {"sum reaches the limit", {5.0, 1.0, 4.0, 3.0, 2.0, 1.0}, {0.0, 1.0, 3.0, 1.0}},
        {"sum just below the limit", {5.0, 1.0, 4.0, std::nextafter(3.0, 4.0), 2.0, 1.0}, {1.0, 1.0, 3.0, 1.0}},
        {"NaN limit keeps the trigger", {5.0, 1.0, 6.0, nan, 2.0, 1.0}, {1.0, 1.0, 3.0, 1.0}},
        {"NaN threshold never sets", {nan, 1.0, 6.0, 10.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
        {"NaN value never sets", {5.0, 1.0, nan, 10.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
        {"latch 0.5 is not set", {5.0, 1.0, 4.0, 10.0, 2.0, 0.5}, {0.0, 0.5, 0.0, 0.0}},
        {"NaN latch is not set", {5.0, 1.0, 4.0, 10.0, 2.0, nan}, {0.0, nan, 0.0, 0.0}},
        {"NaN sum never reaches the limit", {5.0, 1.0, 4.0, 3.0, nan, 1.0}, {1.0, 1.0, nan, 1.0}},
    };
}

// Sum and latch are fed back. In the first run, value 4 stays below 5, so steps 0 and 1 zero the
// sum. Value 5 at step 2 sets with sum 0 + 1 = 1, and the latch carries it on. At 3 the trigger
// drops while the sum keeps counting. The second run sets at once from sum 1, giving 2.
inline std::vector<Run> resetLatchTimerRuns() {
    // From the initial states (1.0, 0.0); increment 1.0, limit 3.0.
    return {
        {"latch sets in the third step", {5.0, 1.0, 4.0, 3.0, 1.0, 0.0}, {{2, 4}, {3, 5}},
         {{}, {}, {{2, 5.0}}, {{2, 4.0}}, {}, {}},
         {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 1.0, 1.0}, {1.0, 1.0, 2.0, 1.0},
          {0.0, 1.0, 3.0, 1.0}, {0.0, 1.0, 4.0, 1.0}}},
        {"latch sets in the first step", {5.0, 1.0, 5.0, 3.0, 1.0, 0.0}, {{2, 4}, {3, 5}}, {},
         {{1.0, 0.0, 2.0, 1.0}, {0.0, 1.0, 3.0, 1.0}, {0.0, 1.0, 4.0, 1.0}}},
    };
}

// Xantiro: value, increment, threshold, limit, enable, timerSum; out: running, timerSum
inline std::vector<Case> tankResetTimerCases() {
    // A value at or above the threshold, or an enable equal to 0 (-0 included), starts; a sum not
    // equal to 0, NaN included, keeps running. Running adds the increment and stops with (0, 0)
    // once the new sum reaches the limit: 2 + 1 = 3 against 3 stops, a NaN limit never stops it,
    // and a zero increment against limit 0 stops at once.
    return {
        {"value at the threshold starts", {1.0, 1.0, 1.0, 3.0, 1.0, 0.0}, {1.0, 1.0}},
        {"value below, enabled 1: idle", {0.0, 1.0, 1.0, 3.0, 1.0, 0.0}, {0.0, 0.0}},
        {"enable 0 starts", {0.0, 1.0, 1.0, 3.0, 0.0, 0.0}, {1.0, 1.0}},
        {"enable -0 starts", {0.0, 1.0, 1.0, 3.0, -0.0, 0.0}, {1.0, 1.0}},
        {"NaN enable: idle", {0.0, 1.0, 1.0, 3.0, nan, 0.0}, {0.0, 0.0}},
        {"NaN value: idle", {nan, 1.0, 1.0, 3.0, 1.0, 0.0}, {0.0, 0.0}},
        {"-0 sum: idle", {0.0, 1.0, 1.0, 3.0, 1.0, -0.0}, {0.0, 0.0}},
        {"running sum goes on", {0.0, 1.0, 1.0, 3.0, 1.0, 1.0}, {1.0, 2.0}},
        {"sum reaches the limit", {0.0, 1.0, 1.0, 3.0, 1.0, 2.0}, {0.0, 0.0}},
        {"sum just below the limit", {0.0, 1.0, 1.0, std::nextafter(3.0, 4.0), 1.0, 2.0}, {1.0, 3.0}},
        {"NaN sum runs on", {0.0, 1.0, 1.0, 3.0, 1.0, nan}, {1.0, nan}},
        {"NaN limit runs on", {2.0, 1.0, 1.0, nan, 1.0, 0.0}, {1.0, 1.0}},
        {"zero increment, positive limit", {2.0, 0.0, 1.0, 0.5, 1.0, 0.0}, {1.0, 0.0}},
        {"zero increment, zero limit", {2.0, 0.0, 1.0, 0.0, 1.0, 0.0}, {0.0, 0.0}},
    };
}

// The sum output feeds timerSum. With the value held at 2, the sum runs 1 and 2, reaches 3, resets
// to 0 and restarts. With the value dropped to 0 at step 1, the non-zero sum alone carries the run
// to the limit, after which it stays idle.
inline std::vector<Run> tankResetTimerRuns() {
    // Increment 1.0, limit 3.0.
    return {
        {"start held: bursts of two", {2.0, 1.0, 1.0, 3.0, 1.0, 0.0}, {{1, 5}}, {},
         {{1.0, 1.0}, {1.0, 2.0}, {0.0, 0.0}, {1.0, 1.0}, {1.0, 2.0}, {0.0, 0.0}}},
        {"runs to the limit once started", {2.0, 1.0, 1.0, 3.0, 1.0, 0.0}, {{1, 5}}, {{}, {{0, 0.0}}},
         {{1.0, 1.0}, {1.0, 2.0}, {0.0, 0.0}, {0.0, 0.0}}},
    };
}

// Yselmo: compared value, threshold, enable, time of a 0.2 s hit, stored latch;
// out: trigger, stored latch
inline std::vector<Case> fuellingTriggerCases() {
    // Enable must be exactly 1, otherwise the outputs are (1, 0). A value at or above the
    // threshold, or a stored latch of exactly 1, gives (0, 1) unless the hit time is 86400.0 or
    // more, which releases to (1, 0); 86399.8 still holds. A restored 0.5 passes with trigger 1,
    // even past that time.
    return {
        {"disabled", {1.0, 0.0, 0.0, 100.0, 1.0}, {1.0, 0.0}},
        {"NaN enable clears", {0.0, 1.0, nan, 100.0, 1.0}, {1.0, 0.0}},
        {"enable 0.5 clears", {0.0, 1.0, 0.5, 100.0, 1.0}, {1.0, 0.0}},
        {"value at the threshold sets", {1.0, 1.0, 1.0, 100.0, 0.0}, {0.0, 1.0}},
        {"value below: stored latch holds", {0.0, 1.0, 1.0, 100.0, 1.0}, {0.0, 1.0}},
        {"value below, no latch", {0.0, 1.0, 1.0, 100.0, 0.0}, {1.0, 0.0}},
        {"NaN value sets nothing", {nan, 1.0, 1.0, 100.0, 0.0}, {1.0, 0.0}},
        {"NaN threshold, stored latch holds", {1.0, nan, 1.0, 100.0, 1.0}, {0.0, 1.0}},
        {"just before one day", {0.0, 1.0, 1.0, 86399.8, 1.0}, {0.0, 1.0}},
        {"one day releases the stored latch", {0.0, 1.0, 1.0, 86400.0, 1.0}, {1.0, 0.0}},
        {"one day releases a new setting", {1.0, 0.0, 1.0, 86400.0, 0.0}, {1.0, 0.0}},
        {"restored 0.5 passes", {0.0, 1.0, 1.0, 100.0, 0.5}, {1.0, 0.5}},
        {"restored 0.5 passes after one day", {0.0, 1.0, 1.0, 86400.0, 0.5}, {1.0, 0.5}},
        {"restored 0.5, value at the threshold", {2.0, 2.0, 1.0, 100.0, 0.5}, {0.0, 1.0}},
    };
}

}  // namespace logic_cases
