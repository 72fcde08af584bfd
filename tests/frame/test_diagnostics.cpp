// Every error the frame and the framework report, one row each: what triggers it,
// how it reaches the host (thrown as an exception, or set as the host's error
// status), its identifier and every argument in order. Beside them, the edges of
// the plug-in entry: output and input argument counts, the flag argument and the
// three-row argument that carries the host's SimStruct.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "host_fixture.hpp"

using namespace testhost;
using msp::host::Diagnosed;
using msp::host::MexError;

namespace {

// One block of each wrapper family: PI, PC, PIS, B3, B2i, B2c.
const char* const kFamilies[] = {"Corvanti3", "Corvanti2", "Wendrel", "Orvela", "Calvori", "Yselmo"};
bool stateful(const std::string& block) {
  return block == "Wendrel" || block == "Orvela" || block == "Calvori" || block == "Yselmo";
}
bool periodicUpdate(const std::string& block) {
  return block == "Corvanti2" || block == "Orvela" || block == "Yselmo";
}

const char kNextVarHit[] = "Simulink:SFunctions:SimStructNoMdlGetTimeOfNextVarHit";
const char kZeroCrossings[] = "Simulink:SFunctions:SimStructNoMdlZeroCrossings";
const char kUnexpected[] = "Simulink:SFunctions:SimStructUnexpectedFunctionCall";
const char kInvalidFlag[] = "Simulink:SFunctions:SimStructInvalidFlagInSimulinkC";
const char kPortNumber[] = "Simulink:SFunctions:SimStructLevel2InvalidInputPortNumber";
const char kNullSignal[] = "Simulink:SFunctions:SimStructLevel2InvalidAccessToNonDirectFeedthroughInputSignal";
const char kReusable[] = "Simulink:SFunctions:SimStructLevel2InvalidAccessToReusableInputSignal";
const char kFeedThroughPort[] = "Simulink:SFunctions:SimStructLevel2InvalidInputPortNumberForDirectFeedThrough";
const char kTooFewRhs[] = "Simulink:SFunctions:SimStructTooFewRHSArguments";
const char kTooManyLhs[] = "Simulink:SFunctions:SimStructTooManyLHSArguments";
const char kNotInteger[] = "Simulink:SFunctions:SimStructForthRHSArgIsNotInteger";
const char kFlagNotZero[] = "Simulink:SFunctions:SimStructInvalidFlagPassedToSfcn";
const char kNameMismatch[] = "Simulink:SFunctions:SimStructSFunctionNameMismatch";

// The framework's description of the plug-in in its command-line errors.
std::string who(const std::string& block) { return "MEX level2 S-function \"" + block + "_msp\""; }

// Arrays made for one call, destroyed with it.
struct Arrays {
  std::vector<mxArray*> owned;
  mxArray* add(mxArray* a) {
    owned.push_back(a);
    return a;
  }
  ~Arrays() {
    for (mxArray* a : owned) mxDestroyArray_800(a);
  }
};

using MakeArray = std::function<mxArray*()>;

MakeArray scalar(double v) {
  return [v] { return mxCreateDoubleScalar_800(v); };
}
MakeArray numeric(int classId, double v) {
  return [classId, v] {
    mxArray* a = mxCreateUninitNumericMatrix_800(1, 1, classId, mxREAL);
    auto* d = static_cast<unsigned char*>(mxGetData_800(a));
    if (classId == mxINT32_CLASS) {
      auto x = static_cast<int32_t>(v);
      std::memcpy(d, &x, sizeof x);
    } else {
      d[0] = static_cast<unsigned char>(v);
    }
    return a;
  };
}
MakeArray matrix(size_t m, size_t n, int complexity = mxREAL) {
  return [m, n, complexity] {
    mxArray* a = mxCreateDoubleMatrix_800(m, n, complexity);
    if (double* d = mxGetPr_800(a))
      for (size_t i = 0; i < m * n * (complexity == mxREAL ? 1 : 2); ++i) d[i] = 0.0;
    return a;
  };
}

// The second argument that carries S: three rows of k columns, the address halves
// in elements 0 and 1 and the tag at tagAt (as the host builds it: 3 × 1, tag at 2).
mxArray* taggedArgument(const SimStruct* S, size_t rows, size_t columns, size_t tagAt,
                        double tag = CMDLINE_SIMSTRUCT_TAG) {
  auto addr = reinterpret_cast<uintptr_t>(S);
  mxArray* x = mxCreateDoubleMatrix_800(rows, columns, mxREAL);
  double* d = mxGetPr_800(x);
  for (size_t i = 0; i < rows * columns; ++i) d[i] = 0.0;
  d[0] = static_cast<int32_t>(static_cast<uint32_t>(addr));
  d[1] = static_cast<int32_t>(static_cast<uint32_t>(addr >> 32));
  d[tagAt] = tag;
  return x;
}

// A command-line call: nlhs; nrhs arguments {0, second, [], flag, 0, 0, ...}. The
// output array has the one slot for the words and, behind it, the plug-in's own
// SimStruct, so that a call that strays down the flag path leaves its diagnostic
// there; without an output array the host gives none at all.
struct CommandLine {
  int nlhs = 1;
  int nrhs = 4;
  MakeArray flag = scalar(0.0);
  std::function<mxArray*(Plugin&)> second;  // empty matrix when unset
  bool outputArray = true;
};

std::vector<double> callCommandLine(Plugin& p, const CommandLine& c) {
  Arrays a;
  mxArray* zero = a.add(mxCreateDoubleScalar_800(0.0));
  mxArray* empty = a.add(mxCreateDoubleMatrix_800(0, 0, mxREAL));
  std::vector<const mxArray*> prhs(static_cast<size_t>(std::max(c.nrhs, 4)), zero);
  prhs[1] = c.second ? a.add(c.second(p)) : empty;
  prhs[2] = empty;
  prhs[3] = a.add(c.flag());
  mxArray* plhs[2] = {nullptr, reinterpret_cast<mxArray*>(p.simStruct())};
  try {
    p.callMexFunction(c.nlhs, c.outputArray ? plhs : nullptr, c.nrhs, prhs.data());
  } catch (...) {
    // An error leaves no words behind in the output slot.
    if (plhs[0]) {
      ADD_FAILURE() << "sizing words returned with an error";
      mxDestroyArray_800(plhs[0]);
    }
    throw;
  }
  if (!plhs[0]) return {};
  a.add(plhs[0]);
  const double* w = mxGetPr_800(plhs[0]);
  return std::vector<double>(w, w + mxGetNumberOfElements_800(plhs[0]));
}

// The argument that binds the host's own SimStruct under the given name. Its sizing
// record and method table are cleared first, so that a call that sizes it shows.
mxArray* bindingArgument(Plugin& p, const char* name) {
  SimStruct* S = p.simStruct();
  std::fill(std::begin(S->sizes), std::end(S->sizes), 0);
  S->methods = MethodTable{};
  S->sfcnName = name;
  return taggedArgument(S, 3, 1, 2);
}
mxArray* bound(Plugin& p) { return bindingArgument(p, p.simStruct()->sfcnName); }
// The name lives in the row's trigger, which outlasts the call.
std::function<mxArray*(Plugin&)> boundAs(std::string name) {
  return [name](Plugin& p) { return bindingArgument(p, name.c_str()); };
}

// A flag call (nlhs −1) with the flag as a double, or without a fourth argument.
void flagCall(Plugin& p, double flag, int nrhs = 4) {
  Arrays a;
  mxArray* empty = a.add(mxCreateDoubleMatrix_800(0, 0, mxREAL));
  const mxArray* prhs[4] = {empty, empty, empty, a.add(mxCreateDoubleScalar_800(flag))};
  mxArray* plhs[2] = {nullptr, reinterpret_cast<mxArray*>(p.simStruct())};
  p.callMexFunction(-1, plhs, nrhs, prhs);
}

// An input-count function that accepts the count but lets the framework know one
// port fewer (the records are there, so nothing is written out of bounds).
int oneInputShort(SimStruct* S, int n) {
  static std::vector<PortRecord> ports;
  ports.assign(static_cast<size_t>(n), PortRecord{});
  S->inputs = ports.data();
  S->numInputs = n - 1;
  S->sizes[SIZES_NUM_INPUTS] = n;
  return 1;
}

enum class Way { None, Raised, Status };
// The 40 sizing words in the output slot; NotAsked where the call gives no output array.
enum class Words { NotAsked, None, Returned };
enum class Host { NotBound, Sized, Untouched };  // the host's SimStruct after a bound call

struct Row {
  std::string what;
  std::string block;
  std::function<std::vector<double>(Plugin&)> trigger;
  Way way;
  std::string id;
  std::vector<std::string> args;
  Words words = Words::NotAsked;
  Host host = Host::NotBound;
};

std::function<std::vector<double>(Plugin&)> flag(int f) {
  return [f](Plugin& p) {
    p.callFlag(f);
    return std::vector<double>{};
  };
}
std::function<std::vector<double>(Plugin&)> flagValue(double f, int nrhs = 4) {
  return [f, nrhs](Plugin& p) {
    flagCall(p, f, nrhs);
    return std::vector<double>{};
  };
}
CommandLine counts(int nlhs, int nrhs = 4) {
  CommandLine c;
  c.nlhs = nlhs;
  c.nrhs = nrhs;
  return c;
}

std::function<std::vector<double>(Plugin&)> commandLine(CommandLine c) {
  return [c](Plugin& p) { return callCommandLine(p, c); };
}
template <typename F>
std::function<std::vector<double>(Plugin&)> act(F f) {
  return [f](Plugin& p) {
    f(p);
    return std::vector<double>{};
  };
}

// Optional methods a block does not define, under the host's method names.
const std::pair<int, const char*> kUndefinedMethods[] = {
    {112, "mdlCheckParameters"},
    {113, "mdlSetInputPortWidth"},
    {114, "mdlSetOutputPortWidth"},
    {115, "mdlSetInputPortSampleTime"},
    {116, "mdlSetOutputPortSampleTime"},
    {120, "mdlSetInputPortDataType"},
    {121, "mdlSetOutputPortDataType"},
    {122, "mdlSetInputPortComplexSignal"},
    {123, "mdlSetOutputPortComplexSignal"},
    {126, "mdlSetInputPortDimensionInfo"},
    {127, "mdlSetOutputPortDimensionInfo"},
    {128, "mdlSetInputPortFrameData"},
    {131, "mdlSetDefaultPortDimensionInfo"},
    {132, "mdlSetDefaultPortDataTypes"},
    {133, "mdlSetDefaultPortComplexSignals"},
    {142, "mdlSetInputPortDimensionsModeFcn"},
    {149, "mdlSetWorkWidthsPropagationPass"},
    {150, "mdlFinalizePropagationPass"},
};

// Flags outside the protocol, next to the ones it has.
const int kInvalidFlags[] = {0,   100, 102, 106, 109, 110, 118, 119, 124, 125, 129,
                             130, 134, 141, 143, 146, 147, 148, 154, 999, -7};

std::vector<Row> diagnosticRows(const std::string& b) {
  std::vector<Row> rows;
  rows.push_back({"flag 103", b, flag(103), Way::Status, kNextVarHit, {}});
  rows.push_back({"flag 108", b, flag(108), Way::Status, kZeroCrossings, {}});
  rows.push_back({"stored mdlGetTimeOfNextVarHit", b,
                  act([](Plugin& p) { p.simStruct()->methods.mdlGetTimeOfNextVarHit(p.simStruct()); }),
                  Way::Status, kNextVarHit, {}});
  rows.push_back({"stored mdlZeroCrossings", b,
                  act([](Plugin& p) { p.simStruct()->methods.mdlZeroCrossings(p.simStruct()); }), Way::Status,
                  kZeroCrossings, {}});
  for (const auto& [f, name] : kUndefinedMethods)
    rows.push_back({"flag " + std::to_string(f), b, flag(f), Way::Status, kUnexpected, {name}});
  for (int f : kInvalidFlags) rows.push_back({"flag " + std::to_string(f), b, flag(f), Way::Status, kInvalidFlag, {}});
  rows.push_back({"flag 153", b, flag(153), Way::None, "", {}});
  // A stateless block has no case for the update flag; a stateful one answers it
  // through the slot the host holds.
  if (stateful(b)) {
    rows.push_back({"flag 105", b, flag(105), Way::None, "", {}});
    rows.push_back({"flag 105, update slot cleared", b, act([](Plugin& p) {
                      p.simStruct()->methods.mdlUpdate = nullptr;
                      p.callFlag(105);
                    }),
                    Way::Status, kUnexpected, {"mdlUpdate"}});
  } else {
    rows.push_back({"flag 105", b, flag(105), Way::Status, kInvalidFlag, {}});
  }
  for (const auto& [f, name] : {std::pair{144, "mdlGetSimState"}, std::pair{145, "mdlSetSimState"}})
    rows.push_back({"flag " + std::to_string(f) + " without the methods compliance", b, act([f = f](Plugin& p) {
                      p.simStruct()->sizes[SIZES_FLAGS] &= ~(0xF << 19);
                      p.callFlag(f);
                    }),
                    Way::Status, kUnexpected, {name}});
  // The flag is a double truncated toward zero; one outside the int32 range is no
  // method, however it would wrap.
  rows.push_back({"flag 103.9", b, flagValue(103.9), Way::Status, kNextVarHit, {}});
  rows.push_back({"flag 153.5", b, flagValue(153.5), Way::None, "", {}});
  rows.push_back({"flag -0.9", b, flagValue(-0.9), Way::Status, kInvalidFlag, {}});
  rows.push_back({"flag 2^32 + 103", b, flagValue(4294967296.0 + 103.0), Way::Status, kInvalidFlag, {}});
  rows.push_back({"flag -2^32 + 153", b, flagValue(-4294967296.0 + 153.0), Way::Status, kInvalidFlag, {}});
  rows.push_back({"flag NaN", b, flagValue(std::nan("")), Way::Status, kInvalidFlag, {}});
  rows.push_back({"flag call without a fourth argument", b, flagValue(153.0, 3), Way::Status, kInvalidFlag, {}});

  // Signal fetches (here of the last input, which every block of the table reads) come
  // before the task id is looked at.
  rows.push_back({"null input signal, task id 0", b, act([](Plugin& p) {
                    p.simStruct()->inputs[p.inputCount() - 1].signal = nullptr;
                    p.outputs(0);
                  }),
                  Way::Raised, kNullSignal, {}});
  rows.push_back({"null input signal, task id -2", b, act([](Plugin& p) {
                    p.simStruct()->inputs[p.inputCount() - 1].signal = nullptr;
                    p.outputs(TID_NONE);
                  }),
                  Way::Raised, kNullSignal, {}});
  rows.push_back({"null input signal, constant pass (task id -5)", b, act([](Plugin& p) {
                    p.simStruct()->inputs[p.inputCount() - 1].signal = nullptr;
                    p.constantPass();
                  }),
                  Way::Raised, kNullSignal, {}});
  if (periodicUpdate(b))
    rows.push_back({"null input signal, periodic output update at task id 1", b, act([](Plugin& p) {
                      p.simStruct()->inputs[p.inputCount() - 1].signal = nullptr;
                      p.periodicOutputUpdate(1);
                    }),
                    Way::Raised, kNullSignal, {}});
  for (uint32_t options : {0u, 1u, 2u, 3u})
    rows.push_back({"input optimisation options " + std::to_string(options), b, act([options](Plugin& p) {
                      PortRecord& in = p.simStruct()->inputs[p.inputCount() - 1];
                      in.attributes = (in.attributes & ~(3u << 1)) | (options << 1);
                      p.outputs(0);
                    }),
                    options == 1u || options == 2u ? Way::Raised : Way::None,
                    options == 1u || options == 2u ? kReusable : "", {}});
  // A host that knows one input fewer than the block reads: the last port is out of range.
  rows.push_back({"last input port outside the host's count", b, act([](Plugin& p) {
                    p.simStruct()->numInputs = p.inputCount() - 1;
                    p.outputs(0);
                  }),
                  Way::Raised, kPortNumber, {}});
  rows.push_back({"no input ports known to the host", b, act([](Plugin& p) {
                    p.simStruct()->numInputs = 0;
                    p.outputs(TID_NONE);
                  }),
                  Way::Raised, kPortNumber, {}});
  rows.push_back({"sizing with one input port short", b, [](Plugin& p) {
                    SimStruct* S = p.simStruct();
                    S->regNumInputPorts = oneInputShort;
                    S->setInputPortDimension = nullptr;
                    CommandLine c;
                    c.second = bound;
                    return callCommandLine(p, c);
                  },
                  Way::Raised, kFeedThroughPort, {}});
  return rows;
}

std::vector<Row> entryRows(const std::string& b) {
  std::vector<Row> rows;
  const auto withFlag = [](MakeArray f) {
    CommandLine c;
    c.flag = std::move(f);
    return c;
  };
  {
    const std::string w = who(b);
    const std::string name = b + "_msp";
    // Output argument counts.
    CommandLine noOutputArray = counts(0);
    noOutputArray.outputArray = false;
    rows.push_back({"nlhs 1", b, commandLine(counts(1)), Way::None, "", {}, Words::Returned});
    rows.push_back({"nlhs 0", b, commandLine(counts(0)), Way::None, "", {}, Words::Returned});
    // Without an output array there is nowhere for words to go: the row guards that the call
    // sizes a record of its own without a fault or an error.
    rows.push_back({"nlhs 0 without an output array", b, commandLine(noOutputArray), Way::None, "",
                    {}, Words::NotAsked});
    rows.push_back({"nlhs 2", b, commandLine(counts(2)), Way::Raised, kTooManyLhs, {w}, Words::None});
    rows.push_back({"nlhs 3", b, commandLine(counts(3)), Way::Raised, kTooManyLhs, {w}, Words::None});
    for (int nlhs : {-1, -2})
    rows.push_back({"nlhs " + std::to_string(nlhs) + " (flag path), flag 0", b, commandLine(counts(nlhs)), Way::Status,
                    kInvalidFlag, {}, Words::None});
    // Input argument counts; the count is checked before the output count.
    for (int nrhs : {0, 1, 2, 3})
      rows.push_back({"nrhs " + std::to_string(nrhs), b, commandLine(counts(1, nrhs)), Way::Raised, kTooFewRhs, {w, "4"},
                      Words::None});
    rows.push_back({"nrhs 3, nlhs 2", b, commandLine(counts(2, 3)), Way::Raised, kTooFewRhs, {w, "4"}, Words::None});
    for (int nrhs : {5, 6})
      rows.push_back({"nrhs " + std::to_string(nrhs), b, commandLine(counts(1, nrhs)), Way::None, "", {}, Words::Returned});
    // The flag argument: a real numeric scalar of integral value, and 0.
    struct FlagCase {
      const char* what;
      MakeArray make;
      const char* id;
    };
    const FlagCase flags[] = {
        {"flag -0.0", scalar(-0.0), ""},
        {"flag int32 0", numeric(mxINT32_CLASS, 0), ""},
        {"flag 1", scalar(1.0), kFlagNotZero},
        {"flag -1", scalar(-1.0), kFlagNotZero},
        {"flag 3", scalar(3.0), kFlagNotZero},
        {"flag int32 2", numeric(mxINT32_CLASS, 2), kFlagNotZero},
        {"flag 0.5", scalar(0.5), kNotInteger},
        {"flag -0.5", scalar(-0.5), kNotInteger},
        {"flag 1.5 (not integral before not zero)", scalar(1.5), kNotInteger},
        {"flag 1e-300", scalar(1e-300), kNotInteger},
        {"flag NaN", scalar(std::nan("")), kNotInteger},
        {"flag text \"0\"", [] { return mxCreateString_800("0"); }, kNotInteger},
        {"flag logical 0", numeric(mxLOGICAL_CLASS, 0), kNotInteger},
        {"flag struct", [] { return mxCreateStructMatrix_800(1, 1, 0, nullptr); }, kNotInteger},
        {"flag complex 0", matrix(1, 1, mxCOMPLEX), kNotInteger},
        {"flag 1 x 2 zeros", matrix(1, 2), kNotInteger},
        {"flag 2 x 1 zeros", matrix(2, 1), kNotInteger},
        {"flag empty", matrix(0, 0), kNotInteger},
        {"flag 1 x 0", matrix(1, 0), kNotInteger},
        {"flag null array", [] { return static_cast<mxArray*>(nullptr); }, kNotInteger},
    };
    for (const FlagCase& f : flags) {
      const bool ok = !*f.id;
      rows.push_back({f.what, b, commandLine(withFlag(f.make)), ok ? Way::None : Way::Raised, f.id,
                      ok ? std::vector<std::string>{} : std::vector<std::string>{w},
                      ok ? Words::Returned : Words::None});
    }
    // The second argument binds the host's SimStruct only with three rows and the
    // tag in its last element; otherwise the call sizes a SimStruct of its own and
    // never follows the first two elements.
    struct TagCase {
      const char* what;
      size_t rows, columns, tagAt;
      double tag;
      bool bound;
    };
    const TagCase tags[] = {
        {"3 x 1, tag last", 3, 1, 2, CMDLINE_SIMSTRUCT_TAG, true},
        {"3 x 2, tag last", 3, 2, 5, CMDLINE_SIMSTRUCT_TAG, true},
        {"3 x 3, tag last", 3, 3, 8, CMDLINE_SIMSTRUCT_TAG, true},
        {"3 x 2, tag in element 2", 3, 2, 2, CMDLINE_SIMSTRUCT_TAG, false},
        {"3 x 3, tag in element 2", 3, 3, 2, CMDLINE_SIMSTRUCT_TAG, false},
        {"3 x 1, tag + 1", 3, 1, 2, CMDLINE_SIMSTRUCT_TAG + 1.0, false},
        {"3 x 1, tag - 1", 3, 1, 2, CMDLINE_SIMSTRUCT_TAG - 1.0, false},
        {"2 x 2, tag last", 2, 2, 3, CMDLINE_SIMSTRUCT_TAG, false},
        {"4 x 1, tag last", 4, 1, 3, CMDLINE_SIMSTRUCT_TAG, false},
        {"1 x 3, tag last", 1, 3, 2, CMDLINE_SIMSTRUCT_TAG, false},
    };
    for (const TagCase& t : tags) {
      CommandLine c;
      c.second = [t](Plugin& p) {
        mxDestroyArray_800(bound(p));
        mxArray* x = taggedArgument(p.simStruct(), t.rows, t.columns, t.tagAt, t.tag);
        if (!t.bound) mxGetPr_800(x)[0] = mxGetPr_800(x)[1] = 1.0;  // an address that must not be followed
        return x;
      };
      rows.push_back({std::string("second argument ") + t.what, b, commandLine(c), Way::None, "", {},
                      Words::Returned, t.bound ? Host::Sized : Host::Untouched});
    }
    {
      CommandLine c;
      c.second = [](Plugin& p) {
        mxDestroyArray_800(bound(p));
        return static_cast<mxArray*>(nullptr);
      };
      rows.push_back({"second argument null", b, commandLine(c), Way::None, "", {}, Words::Returned, Host::Untouched});
    }
    // Bound: sizing goes into the host's SimStruct, also when nothing is returned.
    const auto boundCall = [](int nlhs, int nrhs, double flag, std::function<mxArray*(Plugin&)> second,
                              bool outputArray = true) {
      CommandLine c = counts(nlhs, nrhs);
      c.flag = scalar(flag);
      c.second = std::move(second);
      c.outputArray = outputArray;
      return commandLine(c);
    };
    rows.push_back({"bound, nlhs 0", b, boundCall(0, 4, 0.0, bound), Way::None, "", {}, Words::Returned, Host::Sized});
    rows.push_back({"bound, nlhs 0 without an output array", b, boundCall(0, 4, 0.0, bound, false), Way::None, "",
                    {}, Words::NotAsked, Host::Sized});
    rows.push_back({"bound, nrhs 5", b, boundCall(1, 5, 0.0, bound), Way::None, "", {}, Words::Returned,
                    Host::Sized});
    rows.push_back({"bound, flag 1", b, boundCall(1, 4, 1.0, bound), Way::Raised, kFlagNotZero, {w}, Words::None,
                    Host::Untouched});
    // The name of a bound SimStruct must be the plug-in's own.
    const std::string other = b == "Corvanti3" ? "Corvanti1_msp" : "Corvanti3_msp";
    rows.push_back({"bound, name " + other, b, boundCall(1, 4, 0.0, boundAs(other)), Way::Raised, kNameMismatch,
                    {name, other}, Words::None, Host::Untouched});
    rows.push_back({"bound, the plug-in's name as a prefix", b, boundCall(1, 4, 0.0, boundAs(name + "x")),
                    Way::Raised, kNameMismatch, {name, name + "x"}, Words::None, Host::Untouched});
    rows.push_back({"bound, no name", b,
                    boundCall(1, 4, 0.0, [](Plugin& p) { return bindingArgument(p, nullptr); }), Way::Raised,
                    kNameMismatch, {name, ""}, Words::None, Host::Untouched});
  }
  return rows;
}

void runRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.block + ": " + r.what);
    Plugin p = Plugin::load(r.block);
    p.start();
    std::optional<MexError> raised;
    std::vector<double> words;
    try {
      words = r.trigger(p);
    } catch (const MexError& e) {
      raised = e;
    }
    const std::optional<Diagnosed> status = p.takeError();
    switch (r.way) {
      case Way::None:
        EXPECT_FALSE(raised.has_value()) << raised->what();
        EXPECT_FALSE(status.has_value()) << status->id;
        break;
      case Way::Raised:
        EXPECT_FALSE(status.has_value()) << status->id;
        if (!raised) {
          ADD_FAILURE() << "nothing raised";
          break;
        }
        EXPECT_EQ(raised->id(), r.id);
        EXPECT_EQ(raised->args(), r.args);
        break;
      case Way::Status:
        EXPECT_FALSE(raised.has_value()) << raised->what();
        if (!status) {
          ADD_FAILURE() << "no error status";
          break;
        }
        EXPECT_EQ(status->id, r.id);
        EXPECT_EQ(status->args, r.args);
        break;
    }
    if (r.words == Words::None) {
      EXPECT_TRUE(words.empty()) << words.size() << " words returned";
    }
    if (r.words == Words::Returned) {
      const std::vector<double> expected = Plugin::commandLineSizes(r.block);
      ASSERT_EQ(expected.size(), 40u);
      EXPECT_EQ(expected[2], p.outputCount());
      EXPECT_EQ(expected[3], p.inputCount());
      EXPECT_EQ(expected[19], 8480229);
      EXPECT_EQ(words, expected);
    }
    const SimStruct* S = p.simStruct();
    if (r.host == Host::Sized) {
      EXPECT_EQ(S->sizes[19], 8480229);
      EXPECT_EQ(S->sizes[3], p.inputCount());
      EXPECT_EQ(S->sizes[2], p.outputCount());
      EXPECT_NE(static_cast<uint32_t>(S->sizes[23]) & 0x2000u, 0u);
      EXPECT_NE(S->methods.mdlOutputs, nullptr);
      EXPECT_EQ(S->methods.mdlUpdate != nullptr, stateful(r.block));
    }
    if (r.host == Host::Untouched) {
      EXPECT_EQ(S->sizes[19], 0);
      EXPECT_EQ(S->sizes[23], 0);
      EXPECT_EQ(S->methods.mdlOutputs, nullptr);
    }
  }
}

class Diagnostics : public ::testing::TestWithParam<const char*> {};

TEST_P(Diagnostics, EveryErrorWithItsIdentifierAndArguments) { runRows(diagnosticRows(GetParam())); }

TEST_P(Diagnostics, EdgesOfTheEntryPoint) { runRows(entryRows(GetParam())); }

INSTANTIATE_TEST_SUITE_P(OneBlockOfEachFamily, Diagnostics, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
