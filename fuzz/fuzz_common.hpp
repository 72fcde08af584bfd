// Shared pieces of the fuzz drivers: one loaded instance per deliverable for the
// whole process, a reader that turns fuzz bytes into the doubles that matter,
// a bound on the time of every call into a plug-in, and the restore check.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/engine.hpp"

namespace msp::fuzz {

using host::Plugin;

[[noreturn]] inline void fail(const std::string& block, const std::string& what) {
  std::fprintf(stderr, "FUZZ FAILURE in %s: %s\n", block.c_str(), what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Every call into a plug-in is bounded well under a second (libFuzzer's own
// -timeout catches a call that never returns).
inline double callLimitSeconds() {
  static const double limit = [] {
    const char* env = std::getenv("MSP_FUZZ_CALL_LIMIT_MS");
    return (env && *env ? std::atof(env) : 250.0) / 1000.0;
  }();
  return limit;
}

// The user-mode processor time of this thread: neither a loaded machine nor the
// kernel reclaiming memory on the thread's behalf makes a call look slow.
inline double threadSeconds() {
  rusage ru{};
  getrusage(RUSAGE_THREAD, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec) + 1e-6 * static_cast<double>(ru.ru_utime.tv_usec);
}

// On a busy machine the kernel can charge a thread far more time than its work
// took, so a call over the bound is only a suspect until the same input, replayed
// from a fresh start, takes the same call over the bound again. A call is known by
// its place among the timed calls of the input and by its name.
struct TimedCall {
  long place;
  const char* name;
  bool operator==(const TimedCall& o) const { return place == o.place && std::strcmp(name, o.name) == 0; }
};

struct SlowCalls {
  long next = 0;                    // timed calls so far in this run of the input
  std::vector<TimedCall> seen;      // calls over the bound in this run
  std::vector<TimedCall> suspects;  // calls over the bound in an earlier run
};

inline SlowCalls& slowCalls() {
  static SlowCalls s;
  return s;
}

// The call into a plug-in under way, if any. A plug-in can end the process from
// inside a call (reference LAPACK exits with status 0 on an illegal argument):
// that fails the input rather than ending it as though it had passed.
struct CallUnderWay {
  const std::string* block = nullptr;
  const char* name = nullptr;
};

inline CallUnderWay& callUnderWay() {
  static CallUnderWay c;
  [[maybe_unused]] static const int guarded = std::atexit([] {
    if (c.block) fail(*c.block, std::string(c.name) + " ended the process");
  });
  return c;
}

template <typename F>
auto timed(const std::string& block, const char* call, F&& f) {
  struct Check {
    const std::string& block;
    TimedCall call;
    CallUnderWay outer;
    double t0;
    Check(const std::string& b, TimedCall c) : block(b), call(c), outer(callUnderWay()) {
      callUnderWay() = {&block, call.name};
      t0 = threadSeconds();
    }
    ~Check() noexcept(false) {
      callUnderWay() = outer;
      const double s = threadSeconds() - t0;
      if (s <= callLimitSeconds()) return;
      SlowCalls& slow = slowCalls();
      for (const TimedCall& c : slow.suspects)
        if (c == call) fail(block, std::string(call.name) + " took " + std::to_string(s) + " s");
      slow.seen.push_back(call);
    }
  } check{block, {slowCalls().next++, call}};
  return f();
}

// Runs one input; where a call went over the bound, runs the input again from the
// start and fails on a call over the bound in two runs. A replay adds only its own
// slow calls to the suspects, so a machine slow at random still ends after a few.
template <typename F>
void runConfirmingSlowCalls(F&& input) {
  constexpr int kMaxReplays = 3;
  SlowCalls& slow = slowCalls();
  slow.suspects.clear();
  for (int run = 0;; ++run) {
    slow.next = 0;
    slow.seen.clear();
    input();
    if (slow.seen.empty() || run == kMaxReplays) break;
    slow.suspects.insert(slow.suspects.end(), slow.seen.begin(), slow.seen.end());
  }
  slow.suspects.clear();
}

inline const std::vector<std::string>& blockNames() {
  static const std::vector<std::string> names = [] {
    auto n = host::listPlugins();
    if (n.empty()) {
      std::fprintf(stderr, "no plug-ins in %s\n", host::defaultPluginDir().c_str());
      std::abort();
    }
    return n;
  }();
  return names;
}

// One loaded plug-in per block and role, restarted for every use.
class Instance {
 public:
  explicit Instance(std::string block) : block_(std::move(block)) {}

  // A clean start: the first use loads, later uses terminate and start again.
  Plugin& restart() {
    if (!plugin_) {
      plugin_ = std::make_unique<Plugin>(timed(block_, "load", [&] { return Plugin::load(block_); }));
    } else {
      timed(block_, "terminate", [&] { plugin_->terminate(); });
    }
    plugin_->clearCalls();
    timed(block_, "start", [&] { plugin_->start(); });
    // The engine's constant-rate pass follows the start.
    timed(block_, "constantPass", [&] { plugin_->constantPass(); });
    expectNoError("start");
    return *plugin_;
  }

  Plugin& plugin() { return *plugin_; }
  const std::string& block() const { return block_; }

  void expectNoError(const char* after) {
    if (auto e = plugin_->takeError()) fail(block_, std::string("unexpected error after ") + after + ": " + e->id);
  }

  // One major step at the given time; returns the outputs.
  std::vector<double> majorStep(const std::vector<double>& in, double t) {
    Plugin& p = *plugin_;
    return timed(block_, "major step", [&] {
      p.setInputs(in);
      p.setTime(t);
      p.setMajorStep(true);
      p.outputs(0);
      p.periodicOutputUpdate(0);
      if (p.hasUpdate()) p.update();
      return p.outputValues();
    });
  }

  void minorStep(const std::vector<double>& in, double t) {
    Plugin& p = *plugin_;
    timed(block_, "minor step", [&] {
      p.setInputs(in);
      p.setTime(t);
      p.setMajorStep(false);
      p.outputs(0);
      p.setMajorStep(true);
    });
  }

 private:
  std::string block_;
  std::unique_ptr<Plugin> plugin_;
};

// The process-wide instances: role 0 is the one driven, role 1 the fresh copy a restore is checked against.
inline Instance& instance(const std::string& block, int role) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<Instance>> cache;
  auto& slot = cache[{block, role}];
  if (!slot) slot = std::make_unique<Instance>(block);
  return *slot;
}

// A replay of the regression inputs (run_regressions.sh sets MSP_FUZZ_REPLAY):
// every input must name a built block.
inline bool replaying() {
  const char* env = std::getenv("MSP_FUZZ_REPLAY");
  return env && *env && std::strcmp(env, "0") != 0;
}

// The driven instance of the deliverable the input chooses, freshly started, with
// data and size moved past the choice; null where the input chooses none. An input
// that begins "block:<name>\n" names its block, so that a plug-in added or renamed
// cannot retarget it, as it would the others, whose first byte picks one in the
// sorted order of the built plug-ins.
inline Instance* startChosen(const uint8_t*& data, size_t& size) {
  static constexpr char kKey[] = "block:";
  constexpr size_t kKeyLength = sizeof kKey - 1;
  const auto& names = blockNames();
  std::string name;
  if (size > kKeyLength && std::memcmp(data, kKey, kKeyLength) == 0) {
    const auto* end = static_cast<const uint8_t*>(std::memchr(data + kKeyLength, '\n', size - kKeyLength));
    if (end) name.assign(data + kKeyLength, end);
    const bool known = end && std::find(names.begin(), names.end(), name) != names.end();
    if (!known) {
      if (replaying()) fail("the replay", "an input names no built block: '" + name + "'");
      return nullptr;
    }
    size -= static_cast<size_t>(end + 1 - data);
    data = end + 1;
  } else {
    if (replaying()) fail("the replay", "an input does not begin with the name of its block (block:<name>)");
    if (size == 0) return nullptr;
    name = names[data[0] % names.size()];
    ++data;
    --size;
  }
  Instance& inst = instance(name, 0);
  inst.restart();
  return &inst;
}

inline uint64_t bitsOf(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return b;
}
inline double fromBits(uint64_t b) {
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

// Reads the fuzz bytes; past the end every read gives zero.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ >= end_; }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
  uint64_t u64() {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= static_cast<uint64_t>(byte()) << (8 * k);
    return v;
  }
  void bytes(void* dst, size_t n) {
    auto* d = static_cast<uint8_t*>(dst);
    for (size_t k = 0; k < n; ++k) d[k] = byte();
  }

  // A double, favouring the values where arithmetic and branches turn.
  double value() {
    static const double special[] = {
        0.0, -0.0, INFINITY, -INFINITY, NAN, -NAN,
        fromBits(0x7ff0000000000001ull),  // signalling NaN
        fromBits(0x7ff8dead0000beefull),  // quiet NaN with a payload
        fromBits(0xfff4000000000000ull), fromBits(0x0000000000000001ull), fromBits(0x8000000000000001ull),
        fromBits(0x000fffffffffffffull),  // largest denormal
        2.2250738585072014e-308, -2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
        1e300, -1e300, 1e-300, 1e-15, 2.220446049250313e-16, 1e15, 1e20, 1.0, -1.0, 0.5, 2.0, -3.0};
    static const double thresholds[] = {
        5.0, 16.0, 100000.0, 110000.0, 273.15, 288.15, 293.15, 298.15, 233.15, 358.15, 2000.0, 4000.0, 3000.0,
        3.71, 10.0, 1.0e7, 33.145, 13.957, 1.2964e6, 20.4, 0.352, 86400.0, 0.2, 0.1, 0.001, 0.01, 31.264127999999996,
        2.016, 7.0e7, 8.75e7, 1.0e8, 150.0, 400.0, 1.578, 1e-14, 99.0, 40.0, 3.709999244882885, 6382.197836939726,
        3.709999020975949, 22501.78274843984, 3.709998057459311, 44057.67431756627, 3.709999995841502,
        10753.27096375345, 3.7099994931309546, 13807.082044073755};
    constexpr size_t nSpecial = sizeof special / sizeof special[0];
    constexpr size_t nThreshold = sizeof thresholds / sizeof thresholds[0];
    uint8_t k = byte();
    if (k < 0x50) return special[k % nSpecial];
    if (k < 0xA0) {
      double v = thresholds[byte() % nThreshold];
      switch (k % 5) {
        case 1: return std::nextafter(v, INFINITY);
        case 2: return std::nextafter(v, -INFINITY);
        case 3: return -v;
        default: return v;
      }
    }
    if (k < 0xD0) return fromBits(u64());  // any bit pattern: NaN payloads, denormals, huge and tiny
    // An ordinary magnitude: a 16-bit mantissa times a power of ten from 1e-6 to 1e9.
    int16_t m = static_cast<int16_t>(u16());
    return m * std::pow(10.0, static_cast<int>(k % 16) - 10);
  }

  std::vector<double> values(int n) {
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = value();
    return v;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Equal outputs: the same bits, or both NaN.
inline bool sameValue(double a, double b) { return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b)); }

inline std::string describe(const std::vector<double>& v) {
  std::string s;
  char buf[64];
  for (double x : v) {
    std::snprintf(buf, sizeof buf, "%s%.17g", s.empty() ? "" : ", ", x);
    s += buf;
  }
  return "[" + s + "]";
}

// Every byte of the numeric arrays in a saved state, in field order.
inline void flattenState(const mxArray* a, std::vector<uint8_t>& out) {
  if (!a) return;
  if (mxGetClassID_800(a) == mxSTRUCT_CLASS) {
    const int nf = mxGetNumberOfFields_800(a);
    for (size_t e = 0; e < mxGetNumberOfElements_800(a); ++e)
      for (int f = 0; f < nf; ++f) flattenState(mxGetFieldByNumber_800(a, e, f), out);
    return;
  }
  const auto* d = static_cast<const uint8_t*>(mxGetData_800(a));
  size_t n = mxGetNumberOfElements_800(a) * mxGetElementSize_800(a) * (mxIsComplex_800(a) ? 2 : 1);
  if (d) out.insert(out.end(), d, d + n);
}

inline std::vector<uint8_t> savedBytes(Instance& inst) {
  mxArray* s = timed(inst.block(), "saveState", [&] { return inst.plugin().saveState(); });
  inst.expectNoError("saveState");
  std::vector<uint8_t> bytes;
  flattenState(s, bytes);
  mxDestroyArray_800(s);
  return bytes;
}

// After a restore the next step of the driven instance must equal that of a
// freshly started copy restored from the same state, outputs and saved state alike.
inline void checkAgainstFreshCopy(Instance& driven, const mxArray* state, const std::vector<double>& in, double t) {
  Instance& fresh = instance(driven.block(), 1);
  fresh.restart();
  timed(fresh.block(), "restoreState", [&] { fresh.plugin().restoreState(const_cast<mxArray*>(state)); });
  fresh.expectNoError("restoring a state the driven copy accepted");
  if (savedBytes(driven) != savedBytes(fresh))
    fail(driven.block(), "right after a restore the saved state differs from that of a fresh copy restored from it");
  std::vector<double> a = driven.majorStep(in, t);
  driven.expectNoError("step");
  std::vector<double> b = fresh.majorStep(in, t);
  fresh.expectNoError("step");
  for (size_t k = 0; k < a.size(); ++k)
    if (!sameValue(a[k], b[k]))
      fail(driven.block(), "after a restore, step on inputs " + describe(in) + " gave " + describe(a) +
                               " but a fresh copy restored from the same state gave " + describe(b));
  if (savedBytes(driven) != savedBytes(fresh))
    fail(driven.block(), "after a restore and one step on inputs " + describe(in) +
                             " the saved state differs from that of a fresh copy restored from the same state");
}

}  // namespace msp::fuzz
