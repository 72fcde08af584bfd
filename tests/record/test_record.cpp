// The record of today's results: every block, driven through the stand-in host over
// a fixed table of inputs, must give exactly the output bits in block_results.txt.
//
// Every expression's rounding is fixed, so a change of a single last bit is a change
// of results. The record pins what the blocks give today; it does not say they are
// right (the other tests do that against independent values). A deliberate change of
// results re-records the file in the same commit, with the reason in its message:
//
//     build/bin/test_record --record
//
// which writes the file beside this source and runs nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/engine.hpp"
#include "tests/common/early_exit_guard.hpp"

namespace {

using msp::host::Plugin;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kLargestSubnormal = 2.2250738585072009e-308;

double above(double x) { return std::nextafter(x, kInf); }
double below(double x) { return std::nextafter(x, -kInf); }

// Values outside every physical range, mixed into the exotic rows.
const std::vector<double> kExotic = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 1e300, -1e300,
                                     kTiny, -3 * kTiny, kLargestSubnormal, 1e-300, -1.0};

// A fixed generator written out here, so that the table is the same with every
// standard library.
struct Rng {
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

// One input: a physical range and the values on and around the block's branch points.
struct In {
  double lo = 0.0, hi = 0.0;
  std::vector<double> marks;
  double markShare = 0.0;  // share of draws that take a mark
  int skew = 1;            // > 1 crowds the draws towards lo, spreading them over decades
  bool eitherSign = false;

  double draw(Rng& r, bool exotic) const {
    if (exotic && r.unit() < 0.2) return kExotic[r.below(kExotic.size())];
    if (!marks.empty() && r.unit() < markShare) return marks[r.below(marks.size())];
    const double u = r.unit();
    double w = u;
    for (int k = 1; k < skew; ++k) w *= u;
    const double x = lo + (hi - lo) * w;
    return eitherSign && r.unit() < 0.5 ? -x : x;
  }
};

In range(double lo, double hi, std::vector<double> marks = {}, double share = 0.15, int skew = 1) {
  return In{lo, hi, std::move(marks), share, skew, false};
}
In decades(double lo, double hi, std::vector<double> marks = {}, double share = 0.15) {
  return range(lo, hi, std::move(marks), share, 3);
}
In signedRange(double lo, double hi, std::vector<double> marks = {}, double share = 0.15, int skew = 1) {
  In in = range(lo, hi, std::move(marks), share, skew);
  in.eitherSign = true;
  return in;
}
In flag(std::vector<double> marks) { return In{0.0, 0.0, std::move(marks), 1.0, 1, false}; }
// A logic signal: small numbers, the constants the logic compares with, and the
// non-finite values the comparisons must sort.
In signal() {
  return range(-10.0, 110.0, {0.0, -0.0, 1.0, 1.0, 2.0, 3.0, 0.5, 5.0, 19.0, 99.0, 98.9, kNaN, kInf, -kInf}, 0.6);
}

struct Block {
  const char* name;
  std::vector<In> inputs;
  std::vector<std::vector<double>> rows;  // written out for the block's branches
  int spread = 0;                         // drawn over the physical ranges
  int exotic = 0;                         // drawn with non-finite and extreme values mixed in
  bool stateful = false;
  double stepSize = 0.2;                  // stateful: time between major steps
  int jumpAt = -1;                        // stateful: from this step on the time is moved by jump
  double jump = 0.0;
  std::vector<std::vector<double>> afterRestore = {};  // stateful: run first after the restore
  // stateful: a long run of the first row and then the second, recorded every longEvery steps,
  // long enough that the far side of a wall reaches the gas side
  std::vector<std::vector<double>> longRows = {};
  int longSteps = 0, longEvery = 1;
  bool untimedDelay = false;  // the host maps the delay rate to task -1: the delays move in every major step
  // stateful: a last pass over the table in which a restore sets the first discrete state to one
  // of these values before each row, and the row is followed by heldFollow
  std::vector<double> heldValues = {};
  std::vector<double> heldFollow = {};

  std::string key() const { return std::string(name) + (untimedDelay ? "-untimed-delay" : ""); }
};

std::vector<double> builtInWall() { return {7.1 * 0.001, 953.0, 0.38, 2090.0, 1010.0, 0.54, 1490.0, 38.2 * 0.001}; }

std::vector<Block> blocks() {
  const In temperature = range(230.0, 350.0, {288.15}, 0.1);
  const In storagePressure = decades(1e6, 9e7, {7e7, 3.5e7}, 0.1);
  const In nominal = range(3.5e7, 9e7, {7e7, 3.5e7}, 0.3);
  const In stepLength = decades(0.01, 100.0, {0.0, 1.0}, 0.1);
  const In heat = range(-5000.0, 5000.0, {0.0}, 0.15);
  const In gate = range(5.0, 20.0, {5.0, above(5.0), 0.0, kNaN}, 0.2);
  const In downstream = decades(5e4, 9e7, {110000.0, above(110000.0), 1e5, 3.5e7, 2e7, 1e6, kNaN}, 0.2);
  const In lowTemperature = range(20.0, 400.0, {9.999, 10.0, 0.0, 300.0, kNaN}, 0.15);
  const In energyPressure = decades(1e5, 9e7, {0.0, -0.0, 1e7, -1e5, kNaN}, 0.15);

  const In gasT = range(250.0, 350.0, {293.15, 298.15}, 0.2);
  const In gasRho = range(0.1, 60.0, {20.0}, 0.2);
  const In volume = range(0.05, 5.0, {1.0}, 0.2);
  const In ambient = range(250.0, 320.0, {288.15}, 0.3);
  const In wallStep = range(0.05, 10.0, {1.0, 0.05}, 0.3, 2);
  const In wallFlow = signedRange(0.0, 0.1, {0.0, 0.0, 0.0, -0.01}, 0.5, 2);

  const In sel = flag({0.0, 0.0, 1.0, 1.0, -0.0, 2.0, kNaN});
  const In blocking = flag({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, kNaN, 0.5});
  const In inequality = range(-10.0, 10.0, {5.0, 4.0, 0.0, -0.0, kInf, kNaN, 1.0, above(1.0)}, 0.7);
  const In lockFlag = flag({1.0, 1.0, 0.0, 2.0, below(1.0), kNaN});
  const std::vector<double> wall = builtInWall();

  std::vector<Block> b;
  // Storage energy content: T, p, V, p_nom.
  const std::vector<In> content = {range(200.0, 400.0, {288.15, 233.15, 320.0, 10.0, 33.145, 0.0}, 0.15),
                                   decades(1e5, 9e7, {0.0, 7e7, 3.5e7, 1e5}, 0.1), range(0.01, 2.0, {0.0, -1.0, 1.0}, 0.1),
                                   nominal};
  b.push_back({"Istrane", content,
               {{288.15, 7e7, 1.0, 7e7}, {233.15, 3.5e7, 1.0, 7e7}, {320.0, 3.5e7, 1.0, 7e7}, {0.0, 1e7, 1.0, 7e7},
                {288.15, 7e7, 0.0, 7e7}, {288.15, 7e7, 1.0, 0.0}},
               400, 150});
  b.push_back({"Kestrin", {content[0], content[1], content[2]},
               {{288.15, 7e7, 1.0}, {233.15, 3.5e7, 1.0}, {0.0, 1e7, 1.0}, {288.15, 7e7, 0.0}}, 400, 150});
  // Inlet enthalpy: T, p, enable.
  for (const char* name : {"Ombrisk", "Rostavi"})
    b.push_back({name, {lowTemperature, energyPressure, flag({1.0, 1.0, 1.0, 0.0, -0.0, 2.0, kNaN})},
                 {{300.0, -1e5, 1.0}, {300.0, 0.0, 1.0}, {300.0, -0.0, 1.0}, {300.0, 1e7, 1.0}, {9.999, 1e7, 1.0},
                  {10.0, 1e7, 1.0}, {kNaN, 1e7, 1.0}, {kNaN, 1e7, 0.0}, {300.0, 1e7, -0.0}, {233.15, 3.5e7, kNaN}},
                 300, 100});
  // Storage balance: outflow, V, T0, p0, dt, Q, h_in, inflow, a, b, p_nom, enable.
  b.push_back({"Fennick",
               {range(0.0, 0.5, {0.0, -0.01}, 0.1), range(0.05, 2.0, {1.0}, 0.05), temperature, storagePressure,
                stepLength, heat, range(3e6, 4.5e6), range(0.0, 0.5, {0.0}, 0.1), flag({0.0, 1.0, 5.0, -0.0}),
                flag({0.0, 1.0, 5.0, above(5.0), kNaN}), nominal, flag({1.0, 1.0, 0.0, -0.0, kNaN})},
               {{0.1, 1.0, 288.15, 7e7, 0.0, 0.0, 4e6, 0.1, 5.0, 5.0, 7e7, 1.0},
                {0.1, 1.0, 288.15, 7e7, 10.0, 0.0, 4e6, 0.1, 0.0, -0.0, 7e7, 0.0},
                {0.1, 1.0, 288.15, 7e7, 10.0, 1000.0, 4e6, 0.1, 5.0, above(5.0), 7e7, 1.0},
                {0.1, 1.0, 288.15, 7e7, 10.0, -1000.0, 4e6, 0.1, kNaN, kNaN, 7e7, 1.0},
                {0.1, 1.0, 288.15, 7e7, 10.0, 0.0, kInf, 0.1, 5.0, 5.0, 7e7, 0.0},
                {0.1, 0.0, 288.15, 7e7, 10.0, 0.0, 4e6, 0.1, 5.0, 5.0, 7e7, 1.0},
                {5.0, 0.1, 288.15, 1e6, 100.0, 0.0, 4e6, 0.1, 1.0, 0.0, 7e7, 1.0}},
               1500, 200});
  // Vehicle tank: T_A, T_B, p_B, p_A, selector, stop, dt, p0, p_nom, T0, V, inflow, Q.
  b.push_back({"Gorvash",
               {temperature, temperature, decades(1e5, 9e7, {1e5, 0.0, -3.0, above(1e5), kNaN}, 0.3),
                decades(1e6, 9e7, {kNaN}, 0.05), range(0.0, 32.0, {16.0, above(16.0), -1.0, kNaN}, 0.3),
                flag({0.0, 0.0, 0.0, 1.0, 2.0, kNaN}), stepLength, decades(1e5, 8e7, {7e7}, 0.1),
                range(3.5e7, 7e7, {7e7}, 0.3), temperature, range(0.02, 0.3), range(0.0, 0.1, {0.0}, 0.1),
                range(-2000.0, 2000.0, {0.0}, 0.15)},
               {{288.15, 288.15, 1e5, 5e7, 16.0, 1.0, 10.0, 7e7, 7e7, 288.15, 0.1, 0.05, 0.0},
                {288.15, 288.15, 1e5, 5e7, above(16.0), 0.0, 0.0, 7e7, 7e7, 288.15, 0.1, 0.05, 0.0},
                {288.15, 288.15, kNaN, 5e7, kNaN, 1.0, 10.0, 2e7, 7e7, 288.15, 0.1, 0.05, 100.0},
                {288.15, 288.15, -3.0, 5e7, 17.0, 0.0, 10.0, 2e7, 7e7, 288.15, 0.1, 0.05, 100.0},
                {288.15, 288.15, 5e7, kNaN, -1.0, kNaN, 10.0, 2e7, 7e7, 288.15, 0.1, 0.05, 100.0},
                {288.15, 288.15, 5e7, 5e7, 1.0, 0.0, 10.0, 2e7, 7e7, 288.15, 0.0, 0.05, 100.0}},
               1500, 200});
  // Discharging storage: outflow, h0, u0, m0, dt, V, Q, p_nom.
  b.push_back({"Halvetro",
               {range(-0.1, 0.5, {0.0}, 0.1), range(3.5e6, 4.5e6), range(2.5e6, 3.5e6), decades(0.1, 100.0, {0.0}, 0.03),
                stepLength, range(0.05, 2.0, {0.0}, 0.03), heat, nominal},
               {{0.0, 4e6, 3e6, 40.0, 10.0, 1.0, 0.0, 7e7}, {0.1, kInf, 3e6, 40.0, 10.0, 1.0, 0.0, 7e7},
                {0.0, kInf, 3e6, 40.0, 10.0, 1.0, 0.0, 7e7}, {-0.1, 4e6, 3e6, 40.0, 10.0, 1.0, 0.0, 7e7}},
               800, 150});
  // Throttle: f_c, p1, f_t, T1, p2, inflow, gate, reset.
  b.push_back({"Brunetta",
               {flag({0.0, 1.0, 1.0, kNaN, 2.0}), decades(1e5, 9e7, {0.0, 5e6, 7e7}, 0.15), flag({0.0, 0.0, 1.0, kNaN}),
                temperature, downstream, range(0.0, 0.1), gate, flag({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, kNaN, -0.0})},
               {{0.0, 7e7, 0.0, 288.15, 3.5e7, 0.01, 10.0, 0.0}, {0.0, 7e7, 0.0, 288.15, 1e6, 0.01, 10.0, 0.0},
                {0.0, 7e7, 0.0, 288.15, 7e7, 0.01, 10.0, 0.0}, {1.0, 5e6, 0.0, 288.15, 2e7, 0.01, 10.0, 0.0},
                {1.0, 5e6, 0.0, 288.15, 5e6, 0.01, 10.0, 0.0}, {1.0, 5e6, 1.0, 288.15, 1e5, 0.01, 10.0, 0.0},
                {0.0, 5e6, 1.0, 288.15, 1e5, 0.01, 10.0, 0.0}, {1.0, 5e6, 0.0, 288.15, 110000.0, 0.01, 10.0, 0.0},
                {1.0, 5e6, 0.0, 288.15, 2e7, 0.01, 10.0, kNaN}, {1.0, 5e6, 0.0, 288.15, 2e7, 0.01, 5.0, 0.0},
                {1.0, 5e6, 0.0, 288.15, 2e7, 0.01, kNaN, 0.0}, {1.0, 0.0, 0.0, 288.15, 2e7, 0.01, 10.0, 0.0}},
               700, 150});
  // Compressor: enable, stroke, bore, speed, efficiency, cooler degC, T1, inflow, run, p1, p2.
  b.push_back({"Dessaro",
               {flag({1.0, 1.0, 1.0, 1.0, 0.0, kNaN}), range(0.02, 0.2, {0.1}, 0.2), range(0.02, 0.2, {0.1}, 0.2),
                range(0.5, 50.0, {10.0, 1.0}, 0.2), range(40.0, 100.0, {100.0, 70.0}, 0.2),
                range(-40.0, 60.0, {25.0}, 0.2), temperature, range(0.0, 0.1), flag({1.0, 1.0, 1.0, 0.0, kNaN}),
                decades(1e5, 5e7, {0.0, 5e6}, 0.15), downstream},
               {{1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 1.0, 5e6, 2e7},
                {1.0, 0.1, 0.1, 10.0, 100.0, 25.0, 288.15, 0.01, 1.0, 5e6, 2e7},
                {1.0, 0.1, 0.1, 1.0, 70.0, 25.0, 288.15, 0.01, 1.0, 5e6, 2e7},
                {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 1.0, 5e6, 5e6},
                {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 1.0, 5e6, 1e6},
                {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 1.0, 5e6, 110000.0},
                {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 0.0, 5e6, 2e7},
                {1.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 1.0, 0.0, 2e7},
                {0.0, 0.1, 0.1, 10.0, 70.0, 25.0, 288.15, 0.01, 1.0, 5e6, 2e7}},
               700, 150});
  // Pipe: L, d, roughness mm, gate, T, mass flow, p_in.
  b.push_back({"Jurmela",
               {range(0.1, 100.0, {}, 0.0, 3), range(0.002, 0.05, {0.0}, 0.02, 2), range(0.0, 0.1, {0.0}, 0.2), gate,
                temperature, signedRange(0.0, 0.02, {0.0, -0.0}, 0.1, 4), decades(1e5, 9e7)},
               {{10.0, 0.01, 0.0, 10.0, 288.15, 0.0, 1e7}, {10.0, 0.01, 0.05, 5.0, 288.15, 0.01, 1e7},
                {10.0, 0.01, 37.1, 10.0, 288.15, 0.01, 1e7}, {10.0, 0.01, 0.05, kNaN, 288.15, -0.01, 1e7},
                {10.0, 0.01, 0.0, 10.0, 288.15, 1e-9, 1e7}},
               800, 150});
  // Fitting: T, w, p_in, zeta, gate.
  b.push_back({"Palvero",
               {range(230.0, 350.0, {kNaN}, 0.05), signedRange(0.0, 50.0, {0.0, -3.0, 3.0}, 0.1),
                decades(1e5, 9e7), range(0.0, 10.0, {0.0, -1.0}, 0.1), gate},
               {{288.15, 3.0, 1e7, 2.0, 10.0}, {288.15, -3.0, 1e7, 2.0, 10.0}, {kNaN, 3.0, 1e7, 2.0, 10.0}}, 400, 100});

  // Heat loss. Orvela: V, a, b, mode, mass flow, T, rho, run, T_amb, dt; rates of 0.2 s hit every other step.
  Block orvela{"Orvela",
               {volume, flag({0.0, 1.0, kNaN}), flag({0.0, 1.0}), flag({0.0, 1.0, kNaN}), wallFlow, gasT, gasRho,
                flag({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, kNaN, 0.0}), ambient, wallStep},
               {{1.0, 0.0, 0.0, 0.0, 0.0, 293.15, 20.0, 0.0, 288.15, 1.0},
                {1.0, 0.0, 0.0, 0.0, 0.0, 293.15, 20.0, 0.0, 288.15, 1.0},
                {1.0, 0.0, 0.0, 1.0, 0.0, 298.15, 20.0, 1.0, 288.15, 1.0},
                {1.0, 1.0, 1.0, 1.0, 0.0, 298.15, 20.0, 1.0, 288.15, 1.0},
                {1.0, 1.0, 1.0, 1.0, -0.01, 298.15, 20.0, kNaN, 288.15, 1.0}},
               120, 16, true, 0.1};
  orvela.longRows = {{1.0, 0.0, 0.0, 0.0, 0.0, 293.15, 20.0, 0.0, 288.15, 0.05},
                     {1.0, 0.0, 0.0, 0.0, 0.0, 293.15, 20.0, 1.0, 288.15, 0.05}};
  orvela.longSteps = 40000;
  orvela.longEvery = 2000;
  b.push_back(orvela);
  orvela.untimedDelay = true;
  b.push_back(orvela);
  std::vector<In> tamsikoIn = {wallFlow, gasT, gasRho, volume};
  for (double w : wall) tamsikoIn.push_back(range(w * 0.8, w * 1.2, {w}, 0.8));
  tamsikoIn.push_back(wallStep);
  tamsikoIn.push_back(ambient);
  std::vector<double> tamsikoFirst = {0.0, 293.15, 20.0, 1.0};
  tamsikoFirst.insert(tamsikoFirst.end(), wall.begin(), wall.end());
  tamsikoFirst.push_back(1.0);
  tamsikoFirst.push_back(288.15);
  std::vector<double> tamsikoFlow = tamsikoFirst;
  tamsikoFlow[0] = 0.01;
  Block tamsiko{"Tamsiko", tamsikoIn, {tamsikoFirst, tamsikoFirst, tamsikoFlow}, 120, 16, true};
  tamsikoFirst[12] = 0.05;
  tamsiko.longRows = {tamsikoFirst, tamsikoFirst};
  tamsiko.longSteps = 20000;
  tamsiko.longEvery = 1000;
  b.push_back(tamsiko);
  Block calvori{"Calvori", {volume, flag({0.0, 0.0, 1.0, kNaN}), gasT, gasRho, range(0.05, 10.0, {1.0, 0.0}, 0.2, 2), ambient},
                {{1.0, 0.0, 293.15, 20.0, 1.0, 288.15}, {1.0, 0.0, 293.15, 20.0, 1.0, 288.15},
                 {1.0, 1.0, 298.15, 20.0, 1.0, 288.15}},
                120, 16, true};
  calvori.longRows = {{1.0, 0.0, 293.15, 20.0, 0.05, 288.15}, {1.0, 0.0, 293.15, 20.0, 0.05, 288.15}};
  calvori.longSteps = 20000;
  calvori.longEvery = 1000;
  b.push_back(calvori);

  // Control logic.
  const In phaseX = range(-10.0, 40.0, {19.0, 5.0, kNaN, kInf, -kInf}, 0.25);
  const In phaseTimer = range(0.0, 5.0, {0.0, 1.0, 3.0, kNaN}, 0.3);
  for (const char* name : {"Lovanth", "Morvane"})
    b.push_back({name,
                 {phaseX, signal(), range(0.0, 2.0, {0.5, 1.0}, 0.3), range(0.0, 5.0, {3.0, 1.0}, 0.3), signal(),
                  range(-1.0, 5.0, {0.0, -0.0, kNaN}, 0.4), flag({0.0, 1.0, -0.0, kNaN}), flag({1.0, 0.0, kNaN}),
                  signal(), range(0.0, 25.0, {5.0, 19.0, kNaN, kInf}, 0.3), phaseTimer},
                 {{5.0, 1.5, 0.5, 3.0, 2.5, 5.0, 0.0, 1.0, 7.0, 5.0, 1.0},
                  {19.0, 1.5, 0.5, 3.0, 2.5, 5.0, 0.0, 1.0, 7.0, 5.0, 1.0},
                  {25.0, 1.5, 0.5, 3.0, 2.5, 0.0, 0.0, 1.0, 7.0, 5.0, 1.0},
                  {25.0, 1.5, 0.5, 3.0, 2.5, -0.0, 1.0, 1.0, 7.0, 5.0, 1.0},
                  {25.0, 1.5, 0.5, 3.0, 2.5, 5.0, 0.0, 1.0, 7.0, 5.0, 3.0}},
                 300, 100});
  b.push_back({"Selmarn",
               {range(-20.0, 120.0, {85.0, 50.0, 90.0, -10.0, 0.0, -5.0, kNaN}, 0.3), range(0.0, 5.0, {2.0}, 0.3),
                range(0.0, 200.0, {100.0}, 0.3), range(0.0, 20.0, {10.0}, 0.3), flag({0.0, 1.0, 2.0, 0.5, kNaN}),
                flag({0.0, 1.0, kNaN}), signal(), signal(), range(0.0, 10.0, {5.0}, 0.3), range(0.0, 10.0, {3.0}, 0.3)},
               {{50.0, 2.0, 100.0, 10.0, 0.0, 0.0, 7.0, 20.0, 5.0, 3.0}, {85.0, 2.0, 100.0, 10.0, 0.0, 0.0, 7.0, 20.0, 5.0, 3.0},
                {-10.0, 2.0, 100.0, 10.0, 1.0, 0.0, 7.0, 20.0, 5.0, 3.0}, {0.0, 2.0, 100.0, 10.0, 1.0, 1.0, 7.0, 20.0, 5.0, 3.0}},
               300, 100});
  const In gateFlag = flag({0.0, 0.0, 1.0, kNaN, -0.0});
  b.push_back({"Quenmar",
               {gateFlag, gateFlag, signal(), signal(), signal(), signal(), signal(), gateFlag, gateFlag, signal(), signal()},
               {}, 300, 100});
  b.push_back({"Tirvallo1", {signal(), flag({0.0, 1.0, kNaN}), signal()}, {}, 200, 60});
  b.push_back({"Tirvallo2",
               {flag({1.0, 0.0, kNaN}), range(0.0, 5e6, {3e6}, 0.3), range(0.0, 5e6, {1e6, 1.5e6}, 0.3), signal(),
                flag({0.0, 1.0, kNaN}), range(0.0, 2.0, {0.5, 1.0, kNaN}, 0.5), flag({0.0, 0.0, 1.0, kNaN}),
                flag({0.0, 1.0})},
               {{1.0, 3e6, 1e6, 0.0, 0.0, 1.0, 0.0, 0.0}, {1.0, 3e6, 1.5e6, 0.0, 0.0, 1.0, 0.0, 1.0},
                {0.0, 3.5e6, 1e6, 0.0, 0.0, 0.5, 1.0, 0.0}},
               300, 100});
  b.push_back({"Tirvallo3",
               {range(0.0, 4.0, {2.0, 1.999, kNaN}, 0.4), flag({0.0, -0.0, 1.0, 0.5}), flag({0.0, 1.0, kNaN}),
                flag({0.0, 1.0, kNaN, -0.0}), flag({1.0, 0.0, kNaN}), signal(), signal()},
               {}, 300, 100});
  b.push_back({"Nexilo",
               {range(0.0, 5.0, {0.0, 0.0, 3.0, kNaN}, 0.5), range(0.0, 2.0, {0.0, 1.0, kNaN}, 0.5),
                range(0.0, 5.0, {3.0}, 0.3), range(0.0, 2.0, {1.0}, 0.5), flag({0.0, 1.0, kNaN}), flag({1.0, 0.0, kNaN}),
                flag({0.0, 1.0}), flag({0.0, 1.0}), flag({1.0, 0.0})},
               {{3.0, 0.0, 3.0, 1.0, 1.0, 1.0, 0.0, 0.0, 1.0}, {0.0, 0.5, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0}},
               300, 100});
  b.push_back({"Varnesk",
               {signal(), range(0.0, 20.0, {10.0}, 0.3), range(0.0, 2.0, {0.5}, 0.3), range(0.0, 20.0, {10.0, kNaN}, 0.3),
                range(0.0, 120.0, {99.0, 98.9, kNaN}, 0.3), flag({0.0, 1.0, kNaN})},
               {}, 300, 100});
  b.push_back({"Fulmira", {signal(), flag({0.0, 1.0, kNaN})}, {}, 100, 40});
  for (const char* name : {"Zarvith", "Abrenth"})
    b.push_back({name, {signal(), signal(), signal(), signal(), signal(), signal()}, {}, 40, 20});
  b.push_back({"Gastrevo", {signal(), signal()}, {}, 100, 40});
  b.push_back({"Belquan", {signal(), signal(), flag({1.0, 0.0, 0.999, kNaN})}, {}, 100, 40});
  b.push_back({"Hiloran", {signal(), flag({0.0, -0.0, 1.0, kNaN})}, {}, 100, 40});
  b.push_back({"Ivrenko", {flag({0.0, -0.0, 1.0, kNaN}), signal()}, {}, 100, 40});
  for (const char* name : {"Corvanti2", "Dulmesk", "Ervanto"})
    b.push_back({name, {inequality, inequality}, {}, 100, 40});
  for (const char* name : {"Corvanti3", "Corvanti1"}) b.push_back({name, {signal(), lockFlag}, {}, 100, 40});

  // Control logic with state of its own.
  // Ulmoris's state moves only by a restore: the restored held output shows until a flag blocks it.
  Block ulmoris{"Ulmoris", {signal(), signal(), blocking, signal(), blocking, blocking, signal()}, {}, 60, 30, true};
  ulmoris.afterRestore = {{1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0}, {1.0, 1.0, kNaN, 1.0, 0.5, -0.0, 1.0},
                          {1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0}, {1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0}};
  // Then every row again with a held output restored before it, and an unblocked step after it
  // that shows what the update kept: the held value where the row let it through, else 0.
  ulmoris.heldValues = {2.5, -1.0, kNaN, kInf, -0.0, 1e300, kTiny, -7.25};
  ulmoris.heldFollow = {1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0};
  b.push_back(ulmoris);
  b.push_back({"Wendrel",
               {range(0.0, 10.0, {5.0, kNaN}, 0.3), range(0.0, 2.0, {1.0, 0.0}, 0.3), range(0.0, 10.0, {5.0, kNaN}, 0.3),
                range(0.0, 20.0, {3.0, kNaN}, 0.3)},
               {{5.0, 1.0, 5.0, 3.0}, {5.0, 1.0, 0.0, 3.0}, {5.0, 1.0, 0.0, 3.0}}, 60, 30, true});
  b.push_back({"Xantiro",
               {range(0.0, 10.0, {5.0}, 0.3), range(0.0, 2.0, {1.0, 0.0}, 0.3), range(0.0, 10.0, {5.0, kNaN}, 0.3),
                range(0.0, 10.0, {3.0, 0.0, kNaN}, 0.3), flag({1.0, 1.0, 0.0, kNaN})},
               {}, 60, 30, true});
  // Yselmo's latch holds for one day of simulation time: the later steps run across it.
  Block yselmo{"Yselmo", {range(0.0, 10.0, {5.0}, 0.3), range(0.0, 10.0, {5.0, kNaN}, 0.3),
                          flag({1.0, 1.0, 1.0, 1.0, 0.0, kNaN})},
               {{5.0, 5.0, 1.0}, {0.0, 5.0, 1.0}, {0.0, 5.0, 1.0}, {0.0, 5.0, 1.0}}, 90, 30, true, 0.1, 60, 86393.0};
  b.push_back(yselmo);
  yselmo.untimedDelay = true;
  b.push_back(yselmo);
  return b;
}

uint64_t bitsOf(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

std::string hex(uint64_t u) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, u);
  return buf;
}

std::string show(double x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.17g (%a, bits %s)", x, x, hex(bitsOf(x)).c_str());
  return buf;
}

std::string showRow(const std::vector<double>& v) {
  std::ostringstream os;
  os.precision(17);
  for (size_t i = 0; i < v.size(); ++i) os << (i ? ", " : "") << v[i];
  return os.str();
}

// One recorded line: what went in, the outputs that came out, and the host's error status
// after each call that made it: empty while it stayed clear, else " ! <call> <id> "<argument>"..."
// for each call that left it set.
struct Line {
  std::string what;  // how the call was made
  std::vector<double> inputs;
  std::vector<double> outputs;
  std::string status;
};

// A run of one block: its lines, and the calls made outside them (load, start, save, restore,
// reset, terminate), each with the error status it left.
struct Session {
  std::vector<Line> lines;
  std::vector<Line> calls;
};

std::vector<std::vector<double>> table(const Block& b) {
  Rng rng{0x5EEDull};  // seeded from the block's name, so that adding a block moves no other
  for (const char* c = b.name; *c; ++c) rng.s = rng.s * 131 + static_cast<unsigned char>(*c);
  std::vector<std::vector<double>> rows = b.rows;
  for (int k = 0; k < b.spread + b.exotic; ++k) {
    std::vector<double> row;
    for (const In& in : b.inputs) row.push_back(in.draw(rng, k >= b.spread));
    rows.push_back(row);
  }
  return rows;
}

std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      q += buf;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// Drives one plug-in and takes the host's error status after every call, so that a call
// that sets it shows in the record even where the outputs stay as they were.
class Driver {
 public:
  Driver(const Block& b, msp::host::HostScript script = {}) : p(Plugin::load(b.name, script)), name_(b.key()) {
    lifecycle("load", [] {});
  }

  Plugin p;
  Session session;

  // A row must fill every input port: the host takes no more values than it has ports and
  // keeps the last value on a port that a short row leaves out.
  void setInputs(const std::vector<double>& row) {
    if (row.size() != static_cast<size_t>(p.inputCount()))
      throw std::runtime_error(name_ + ": a row of " + std::to_string(row.size()) + " inputs, the block has " +
                               std::to_string(p.inputCount()) + ": " + showRow(row));
    p.setInputs(row);
  }
  template <class F>
  void call(const char* what, F f) {
    f();
    note(what);
  }
  template <class F>
  void lifecycle(const char* what, F f) {
    call(what, f);
    session.calls.push_back({what, {}, {}, take()});
  }
  // One major step, as Plugin::step makes it, call by call.
  void majorStep(const std::vector<double>& row, double t) {
    setInputs(row);
    p.setTime(t);
    p.setMajorStep(true);
    call("outputs", [&] { p.outputs(0); });
    call("periodic-output-update", [&] { p.periodicOutputUpdate(0); });
    if (p.hasUpdate()) call("update", [&] { p.update(); });
  }
  void line(const char* what, const std::vector<double>& row) {
    session.lines.push_back({what, row, p.outputValues(), take()});
  }

 private:
  void note(const char* what) {
    const auto e = p.takeError();
    if (!e) return;
    pending_ += " ! ";
    pending_ += what;
    pending_ += ' ';
    pending_ += e->id;
    for (const std::string& a : e->args) {
      pending_ += ' ';
      pending_ += quoted(a);
    }
  }
  std::string take() { return std::exchange(pending_, std::string()); }
  std::string name_;
  std::string pending_;
};

Session runStateless(const Block& b) {
  Driver d(b);
  Plugin& p = d.p;
  d.lifecycle("start", [&] { p.start(); });
  long index = 0;
  for (const std::vector<double>& row : table(b)) {
    d.majorStep(row, static_cast<double>(index++) * 0.2);  // the times Plugin::step gives
    d.line("step", row);
  }
  d.lifecycle("terminate", [&] { p.terminate(); });
  return d.session;
}

// A stateful block runs its whole table as successive major steps with a minor step
// after every third; halfway it saves its state, and after the last step it restores
// that state and runs the second half again; then a reset and the first steps again.
Session runStateful(const Block& b) {
  msp::host::HostScript script;
  if (b.untimedDelay) script.topTids[1] = -1;
  Driver d(b, script);
  Plugin& p = d.p;
  d.lifecycle("start", [&] { p.start(); });
  d.lifecycle("constant-pass", [&] { p.constantPass(); });
  const std::vector<std::vector<double>> rows = table(b);
  const size_t n = rows.size();
  auto timeOf = [&](size_t i) {
    const double t = static_cast<double>(i) * b.stepSize;
    return b.jumpAt >= 0 && i >= static_cast<size_t>(b.jumpAt) ? t + b.jump : t;
  };
  auto majorAt = [&](const std::vector<double>& row, double t, const char* what) {
    d.majorStep(row, t);
    d.line(what, row);
  };
  auto major = [&](size_t i, const char* what) {
    majorAt(rows[i], timeOf(i), what);
    if (i % 3 == 1 && i + 1 < n) {
      d.setInputs(rows[i + 1]);
      p.setTime(timeOf(i) + b.stepSize / 2);
      p.setMajorStep(false);
      d.call("outputs", [&] { p.outputs(0); });
      d.line("minor step", rows[i + 1]);
    }
  };
  const size_t saveAt = b.rows.size() + static_cast<size_t>(b.spread) / 2;
  mxArray* saved = nullptr;
  for (size_t i = 0; i < n; ++i) {
    if (i == saveAt) d.lifecycle("save", [&] { saved = p.saveState(); });
    major(i, "step");
  }
  EXPECT_NE(saved, nullptr);
  if (!saved) return d.session;
  // The first discrete state of a saved record: field 0 of its rtdw.
  auto firstState = [](mxArray* state) {
    mxArray* rtdw = mxGetFieldByNumber_800(mxGetFieldByNumber_800(state, 0, 1), 0, 1);
    return static_cast<double*>(mxGetData_800(mxGetFieldByNumber_800(rtdw, 0, 0)));
  };
  // Ulmoris's state can only move by a restore: give the saved held output a value.
  if (std::string(b.name) == "Ulmoris") firstState(saved)[0] = 2.5;
  d.lifecycle("restore", [&] { p.restoreState(saved); });
  mxDestroyArray_800(saved);
  EXPECT_EQ(d.session.calls.back().status, "") << "the restore of a saved state";
  for (const std::vector<double>& row : b.afterRestore) majorAt(row, timeOf(saveAt), "step after restore");
  for (size_t i = saveAt; i < n; ++i) major(i, "step after restore");
  d.lifecycle("reset", [&] { p.reset(); });
  for (size_t i = 0; i < 12 && i < n; ++i) major(i, "step after reset");
  if (b.longSteps > 0) {
    d.lifecycle("reset", [&] { p.reset(); });
    for (int k = 0; k < b.longSteps; ++k) {
      const std::vector<double>& row = b.longRows[k == 0 ? 0 : 1];
      d.majorStep(row, static_cast<double>(k) * b.stepSize);
      if ((k + 1) % b.longEvery == 0) d.line("long run", row);
    }
  }
  if (!b.heldValues.empty()) {
    mxArray* state = nullptr;
    d.lifecycle("save", [&] { state = p.saveState(); });
    EXPECT_NE(state, nullptr);
    if (!state) return d.session;
    for (size_t i = 0; i < n; ++i) {
      firstState(state)[0] = b.heldValues[i % b.heldValues.size()];
      d.call("restore", [&] { p.restoreState(state); });
      majorAt(rows[i], timeOf(i), "step with the held state restored");
      majorAt(b.heldFollow, timeOf(i), "step after it");
    }
    mxDestroyArray_800(state);
  }
  d.lifecycle("terminate", [&] { p.terminate(); });
  return d.session;
}

Session run(const Block& b) { return b.stateful ? runStateful(b) : runStateless(b); }

// The calls outside the lines are recorded under the block's key with this suffix.
const std::string kCalls = ":calls";

// One line of the record file.
struct Recorded {
  std::vector<uint64_t> bits;  // output lines
  std::string call;            // call lines
  std::string status;          // from " ! " to the end of the line; empty: clear after each call
};

// The record file: '#' lines are comments; every other line is
// "<block> <line number> <output bits, 16 hex digits each>..." or
// "<block>:calls <number> <call>", either followed by the error status as Line keeps it.
std::map<std::string, std::vector<Recorded>> readRecord() {
  std::map<std::string, std::vector<Recorded>> rec;
  std::ifstream f(RECORD_FILE);
  std::string text;
  while (std::getline(f, text)) {
    if (text.empty() || text[0] == '#') continue;
    const size_t bang = text.find(" ! ");
    Recorded r;
    if (bang != std::string::npos) r.status = text.substr(bang);
    std::istringstream is(text.substr(0, bang));
    std::string block, word;
    size_t index = 0;
    is >> block >> index;
    const bool calls = block.size() > kCalls.size() && block.ends_with(kCalls);
    if (calls) is >> r.call;
    while (is >> word) {
      if (calls || word.size() != 16 || word.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::runtime_error("record line not understood: " + text);
      r.bits.push_back(std::stoull(word, nullptr, 16));
    }
    auto& lines = rec[block];
    if (lines.size() != index) throw std::runtime_error("record of " + block + " out of order at " + text);
    lines.push_back(r);
  }
  return rec;
}

const std::map<std::string, std::vector<Recorded>>& record() {
  static const auto rec = readRecord();
  return rec;
}

int writeRecord() {
  std::ofstream f(RECORD_FILE);
  f << "# The record of today's results of every block, bit for bit: test_record.cpp drives\n"
       "# each block over its fixed table of inputs and compares every output with this file.\n"
       "# It pins today's results and does not replace the independent checks. A deliberate\n"
       "# change of results re-records it in the same commit, with the reason:\n"
       "#     build/bin/test_record --record\n"
       "# Line: <block> <line number> <output bits as 16 hex digits, in port order>...\n"
       "# The calls outside the lines (load, start, save, restore, reset, terminate), in order:\n"
       "#     <block>:calls <number> <call>\n"
       "# Either line ends with ' ! <call> <id> \"<argument>\"...' for each of its calls that left\n"
       "# the host's error status set; a line without it saw the status clear after every call.\n";
  size_t total = 0;
  for (const Block& b : blocks()) {
    const Session s = run(b);
    for (size_t i = 0; i < s.lines.size(); ++i) {
      f << b.key() << ' ' << i;
      for (double y : s.lines[i].outputs) f << ' ' << hex(bitsOf(y));
      f << s.lines[i].status << '\n';
    }
    for (size_t i = 0; i < s.calls.size(); ++i)
      f << b.key() << kCalls << ' ' << i << ' ' << s.calls[i].what << s.calls[i].status << '\n';
    total += s.lines.size() + s.calls.size();
  }
  std::printf("recorded %zu lines in %s\n", total, RECORD_FILE);
  return f.good() ? 0 : 1;
}

void PrintTo(const Block& b, std::ostream* os) { *os << b.key(); }

class BlockRecord : public testing::TestWithParam<Block> {};

TEST_P(BlockRecord, OutputsMatchTheRecordBitForBit) {
  const Block& b = GetParam();
  const auto found = record().find(b.key());
  ASSERT_NE(found, record().end()) << "no record of " << b.key() << " in " << RECORD_FILE;
  const auto& expected = found->second;
  const Session s = run(b);
  const std::vector<Line>& lines = s.lines;
  EXPECT_EQ(lines.size(), expected.size()) << b.key() << ": lines run against lines recorded";
  int reported = 0, mismatched = 0;
  for (size_t i = 0; i < lines.size() && i < expected.size(); ++i) {
    const Line& got = lines[i];
    if (got.status != expected[i].status) {
      ++mismatched;
      if (++reported <= 12)
        ADD_FAILURE() << b.key() << " line " << i << " (" << got.what << "): error status '" << got.status
                      << "', recorded '" << expected[i].status << "'\n  inputs: " << showRow(got.inputs);
    }
    if (got.outputs.size() != expected[i].bits.size()) {
      ADD_FAILURE() << b.key() << " line " << i << ": " << got.outputs.size() << " outputs, recorded "
                    << expected[i].bits.size();
      continue;
    }
    for (size_t k = 0; k < got.outputs.size(); ++k) {
      if (bitsOf(got.outputs[k]) == expected[i].bits[k]) continue;
      ++mismatched;
      if (++reported > 12) continue;
      double want;
      std::memcpy(&want, &expected[i].bits[k], sizeof want);
      ADD_FAILURE() << b.key() << " line " << i << " (" << got.what << "), output " << k << ": expected "
                    << show(want) << ", got " << show(got.outputs[k]) << "\n  inputs: " << showRow(got.inputs);
    }
  }
  EXPECT_EQ(mismatched, 0) << b.key() << ": lines that differ from the record";

  const auto calls = record().find(b.key() + kCalls);
  ASSERT_NE(calls, record().end()) << "no record of " << b.key() << kCalls << " in " << RECORD_FILE;
  std::vector<std::string> gotCalls, recordedCalls;
  for (const Line& c : s.calls) gotCalls.push_back(c.what + c.status);
  for (const Recorded& r : calls->second) recordedCalls.push_back(r.call + r.status);
  EXPECT_EQ(gotCalls, recordedCalls) << b.key() << ": the calls outside the lines and their error status";
}

INSTANTIATE_TEST_SUITE_P(EveryBlock, BlockRecord, testing::ValuesIn(blocks()),
                         [](const testing::TestParamInfo<Block>& info) {
                           std::string n = info.param.key();
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// Every block in the record is still run, and no block's lines are left unread.
TEST(BlockRecordFile, HoldsExactlyTheBlocksRun) {
  std::vector<std::string> run, recorded;
  std::set<std::string> names;
  for (const Block& b : blocks()) {
    run.push_back(b.key());
    run.push_back(b.key() + kCalls);
    names.insert(b.name);
  }
  for (const auto& [key, lines] : record()) recorded.push_back(key);
  std::sort(run.begin(), run.end());
  EXPECT_EQ(names.size(), 39u);
  EXPECT_EQ(recorded, run);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--record") return msp::test::completed(writeRecord());
  return msp::test::runAllTests(argc, argv);
}
