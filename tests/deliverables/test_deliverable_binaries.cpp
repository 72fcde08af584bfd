// The deliverables as the real host loads them: a plug-in needs nothing of this
// project at load time, takes its platform functions from the loading process,
// shows only its two entry points, runs from any folder and unloads when closed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/engine.hpp"
#include "tests/common/plugin_checks.hpp"
#include "tests/common/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using msp::host::Plugin;

// Platform functions a deliverable may leave for the host to provide.
const std::set<std::string> kPlatform = {
    // S-function messages and arrays.
    "mexCallMATLAB_800", "mexWarnMsgTxt_800", "mxCreateStructMatrix_800", "mxSetFieldByNumber_800",
    "mxGetFieldByNumber_800", "mxCreateDoubleScalar_800", "mxGetScalar_800", "mxCreateUninitNumericMatrix_800",
    "mxGetData_800", "mxGetInf_800", "mxGetPr_800", "mxCreateDoubleMatrix_800", "mxCalloc_800", "mxGetM_800",
    "mxGetN_800", "mxIsNumeric_800", "mxIsComplex_800", "mxGetClassID_800", "mxCreateString_800",
    // Model-reference services.
    "slmrInitializeIOPortDataVectors", "slmrGetTopTidFromMdlRefChildTid", "slmrRegisterSystemInitializeMethod",
    "slmrRegisterSystemResetMethod", "slmrRegisterPeriodicOutputUpdateMethod",
    "slmrModelRefRegisterSimStateChecksum", "slmrRunPluginEvent", "slmrCreateDiagnostic", "slmrCreateFullPathToTop",
    // Fixed point and scalar mathematics.
    "ssFxpSetU32BitRegionCompliant", "muDoubleScalarPower", "muDoubleScalarExp", "muDoubleScalarLog",
    "muDoubleScalarLog10", "muDoubleScalarSqrt", "muDoubleScalarAbs", "muDoubleScalarHypot", "muDoubleScalarMin",
    "muDoubleScalarMax", "muDoubleScalarSin", "muDoubleScalarCos", "muDoubleScalarAtan2", "muDoubleScalarIsNaN",
    "muDoubleScalarIsInf",
    // Further array functions, each for a mended fault:
    "mxDestroyArray_800",       // a raised error frees its message arrays instead of leaking them
    "mxGetNumberOfFields_800",  // a saved state is checked for its fields before any is read
};
const std::set<std::string> kLapack = {"dgeev_", "dgeqp3_", "dlarf_", "dlarfg_", "dnrm2_"};
// Weak hooks of the C runtime's start files.
const std::set<std::string> kStartFiles = {"_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable",
                                           "__gmon_start__"};
// The C and C++ runtimes and libm carry a symbol version; LAPACK does not.
const std::vector<std::string> kRuntimeVersions = {"@GLIBC_", "@GLIBCXX_", "@CXXABI_", "@GCC_"};
// Locks have no place in a plug-in, versioned or not.
const std::vector<std::string> kLocks = {"__cxa_guard_", "pthread_", "__pthread", "mtx_", "sem_", "__gthread"};
const std::vector<std::string> kSanitizerPrefixes = {"__asan_", "__ubsan_", "__sanitizer_", "__sancov_", "__lsan_"};
const std::vector<std::string> kSystemLibraries = {"libc.so",     "libm.so",      "libstdc++.so", "libgcc_s.so",
                                                   "liblapack.so", "libblas.so",  "ld-linux-x86-64.so",
                                                   "libasan.so",  "libubsan.so", "libclang_rt."};

bool startsWithAny(const std::string& s, const std::vector<std::string>& prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return s.rfind(p, 0) == 0; });
}
bool containsAny(const std::string& s, const std::vector<std::string>& parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return s.find(p) != std::string::npos; });
}

std::vector<std::string> lines(const std::string& command) {
  std::vector<std::string> out;
  FILE* f = popen(command.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string l(buf);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    out.push_back(l);
  }
  EXPECT_EQ(pclose(f), 0) << command;
  return out;
}

// The last word of each line: the symbol of an nm listing.
std::vector<std::string> symbols(const std::string& command) {
  std::vector<std::string> out;
  for (const std::string& l : lines(command)) out.push_back(l.substr(l.find_last_of(' ') + 1));
  return out;
}

std::string pluginPath(const std::string& dir, const std::string& block) { return dir + "/" + block + "_msp.so"; }

std::vector<std::string> deliverables() { return testcommon::builtDeliverables(); }

TEST(DeliverableBinary, AllThirtyNineAreBuilt) { EXPECT_EQ(deliverables().size(), 39u); }

TEST(DeliverableBinary, NeedsOnlySystemLibrariesAndCarriesNoSearchPath) {
  for (const std::string& b : deliverables()) {
    for (const std::string& l : lines("readelf -dW '" + pluginPath(msp::host::defaultPluginDir(), b) + "'")) {
      EXPECT_EQ(l.find("RPATH"), std::string::npos) << b << ": " << l;
      EXPECT_EQ(l.find("RUNPATH"), std::string::npos) << b << ": " << l;
      if (l.find("(NEEDED)") == std::string::npos) continue;
      const size_t open = l.find('['), close = l.find(']');
      ASSERT_NE(open, std::string::npos) << l;
      const std::string lib = l.substr(open + 1, close - open - 1);
      EXPECT_TRUE(startsWithAny(lib, kSystemLibraries)) << b << " needs " << lib;
    }
  }
}

TEST(DeliverableBinary, ExportsExactlyTheTwoEntryPoints) {
  for (const std::string& b : deliverables()) {
    std::vector<std::string> defined =
        symbols("nm -D --defined-only '" + pluginPath(msp::host::defaultPluginDir(), b) + "'");
    std::sort(defined.begin(), defined.end());
    EXPECT_EQ(defined, (std::vector<std::string>{"mexFunction", "mexfilerequiredapiversion"})) << b;
  }
}

// What the sanitizer runtimes define (empty in a plain build).
std::set<std::string> sanitizerRuntimeSymbols() {
  std::set<std::string> out;
  std::string paths = SANITIZER_RUNTIMES;
  for (size_t at = 0; at < paths.size();) {
    size_t end = paths.find(':', at);
    if (end == std::string::npos) end = paths.size();
    for (const std::string& s : symbols("nm -D --defined-only '" + paths.substr(at, end - at) + "'"))
      out.insert(s.substr(0, s.find('@')));
    at = end + 1;
  }
  return out;
}

TEST(DeliverableBinary, LeavesOnlyPlatformRuntimeAndLapackUndefined) {
  const std::set<std::string> sanitizerRuntime = sanitizerRuntimeSymbols();
  for (const std::string& b : deliverables()) {
    for (const std::string& sym : symbols("nm -D --undefined-only '" + pluginPath(msp::host::defaultPluginDir(), b) + "'")) {
      const std::string name = sym.substr(0, sym.find('@'));
      EXPECT_FALSE(startsWithAny(name, kLocks)) << b << " takes a lock: " << sym;
      const bool allowed = kPlatform.count(name) || kLapack.count(name) || kStartFiles.count(name) ||
                           containsAny(sym, kRuntimeVersions) ||
                           (MSP_SANITIZED && (startsWithAny(name, kSanitizerPrefixes) || sanitizerRuntime.count(name)));
      EXPECT_TRUE(allowed) << b << " needs " << sym;
    }
  }
}

std::string runBlockhost(const std::string& args) {
  std::string out;
  for (const std::string& l : lines(std::string(BLOCKHOST) + " " + args + " 2>&1")) out += l + "\n";
  return out;
}

// A stateless and a stateful deliverable, alone in a folder outside the build tree.
TEST(DeliverableBinary, RunsFromAnEmptyFolderOfItsOwn) {
  testcommon::TempDir tmp;
  for (const char* b : {"Istrane", "Orvela"}) {
    fs::copy_file(pluginPath(msp::host::defaultPluginDir(), b), pluginPath(tmp.path.string(), b));
    const std::string input = std::string(EXAMPLES_DIR) + "/" + b + ".csv";
    const std::string here = runBlockhost(std::string("run ") + b + " " + input);
    const std::string there = runBlockhost("--plugins '" + tmp.path.string() + "' run " + b + " " + input);
    EXPECT_GT(here.size(), 100u) << here;
    EXPECT_EQ(there, here) << b;
  }
}

TEST(DeliverableBinary, IsUnloadedWhenClosed) {
  for (const std::string& b : deliverables()) {
    const std::string path = pluginPath(msp::host::defaultPluginDir(), b);
    {
      Plugin p = Plugin::load(b);
      p.start();
      p.step(std::vector<double>(static_cast<size_t>(p.inputCount()), 1.0));
      mxDestroyArray_800(p.saveState());
      p.terminate();
    }
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(h, nullptr) << b << " stays mapped after dlclose";
    if (h) dlclose(h);
    msp::host::Plugin::commandLineSizes(b);
    h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(h, nullptr) << b << " stays mapped after the command-line sizing call";
    if (h) dlclose(h);
  }
}

}  // namespace
