// The S-function framework every plug-in carries: the mexFunction entry with its
// flag dispatch and command-line sizing path, and the port accessors.
#include "host/sdk/sfunction.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace msp::sdk {

// The exception is built through the same host calls a plug-in makes: string arrays for the id and
// arguments, "MSLException" to assemble the structure, then "throw" to hand it to the host as
// MexError. The function never returns normally.
void raiseError(const char* id, std::initializer_list<const char*> args) {
  std::vector<mxArray*> in;
  in.push_back(mxCreateString_800(id));
  for (const char* a : args) in.push_back(mxCreateString_800(a));
  mxArray* ex = nullptr;
  mexCallMATLAB_800(1, &ex, static_cast<int>(in.size()), in.data(), "MSLException");
  // The structure holds its own string arrays built from the texts, so the inputs can be freed
  // before throwing.
  for (mxArray* a : in) mxDestroyArray_800(a);
  mexCallMATLAB_800(0, nullptr, 1, &ex, "throw");
  // The host does not return from "throw"; should it ever, stop here rather than
  // run on with an invalid access.
  std::abort();
}

// Unlike raiseError, this only records a diagnostic in S->error and returns, so the caller carries
// on.
void setErrorStatus(SimStruct* S, const char* id, std::initializer_list<const char*> args) {
  std::vector<const char*> a(args);
  slmrCreateDiagnostic(S, id, static_cast<int>(a.size()), a.data());
}

// Returns 0 when there is no model info or no hostCall.
int ssHostCall(SimStruct* S, int code, int arg, void* ptr) {
  HostCallFn fn = S->mdlInfo ? S->mdlInfo->hostCall : nullptr;
  return fn ? fn(S, code, arg, ptr) : 0;
}

const double* ssGetInputPortSignal(SimStruct* S, int port) {
  // raiseError does not return, so the port is in range by the time it is used as an index.
  if (port < 0 || port >= S->numInputs) raiseError("Simulink:SFunctions:SimStructLevel2InvalidInputPortNumber", {});
  const PortRecord& p = S->inputs[port];
  if (!p.signal)
    raiseError("Simulink:SFunctions:SimStructLevel2InvalidAccessToNonDirectFeedthroughInputSignal", {});
  // Optimisation options 1 and 2 mark a reusable signal, which may not be read here.
  uint32_t opts = (p.attributes >> 1) & 3u;
  if (opts == 1u || opts == 2u)
    raiseError("Simulink:SFunctions:SimStructLevel2InvalidAccessToReusableInputSignal", {});
  return static_cast<const double*>(p.signal);
}

int ssSetInputPortVectorDimension(SimStruct* S, int port, int width) {
  // Without a host setter, the width is stored directly. Success is reported even when the port is
  // out of range and nothing is stored.
  if (!S->setInputPortDimension) {
    if (port >= 0 && port < S->numInputs) S->inputs[port].width = width;
    return 1;
  }
  return S->setInputPortDimension(S, port, width);
}

int ssSetOutputPortVectorDimension(SimStruct* S, int port, int width) {
  if (!S->setOutputPortDimension) {
    if (port >= 0 && port < S->numOutputs) S->outputs[port].width = width;
    return 1;
  }
  return S->setOutputPortDimension(S, port, width);
}

void ssSetInputPortDirectFeedThrough(SimStruct* S, int port, int value) {
  if (port < 0 || port >= S->numInputs)
    raiseError("Simulink:SFunctions:SimStructLevel2InvalidInputPortNumberForDirectFeedThrough", {});
  S->inputs[port].directFeedThrough = value;
}

void ssSetSymbolicDimsSupport(SimStruct* S, int value) { ssHostCall(S, 302, value, nullptr); }

void mdlGetTimeOfNextVarHitStub(SimStruct* S) {
  setErrorStatus(S, "Simulink:SFunctions:SimStructNoMdlGetTimeOfNextVarHit", {});
}
void mdlZeroCrossingsStub(SimStruct* S) { setErrorStatus(S, "Simulink:SFunctions:SimStructNoMdlZeroCrossings", {}); }

}  // namespace msp::sdk

using namespace msp::sdk;

namespace {

// Count functions of a SimStruct the command-line call makes for itself.
int regNumPorts(SimStruct* S, int count, bool inputs) {
  // A negative count is rejected with 0 before the existing ports are touched.
  if (count < 0) return 0;
  PortRecord*& ports = inputs ? S->inputs : S->outputs;
  // The old records are freed and fresh default ones take their place. Any earlier per-port
  // settings are lost, so port counts must be registered before widths or feedthrough are set.
  delete[] ports;
  ports = count ? new PortRecord[static_cast<size_t>(count)] : nullptr;
  (inputs ? S->numInputs : S->numOutputs) = count;
  // The count is mirrored into sizes so that the sizing words returned to the caller carry it.
  S->sizes[inputs ? SIZES_NUM_INPUTS : SIZES_NUM_OUTPUTS] = count;
  return 1;
}
int _RegNumInputPortsCB(SimStruct* S, int n) { return regNumPorts(S, n, true); }
int _RegNumOutputPortsCB(SimStruct* S, int n) { return regNumPorts(S, n, false); }

// Stands in for the host's SimStruct when the call brings none. info sits beside S so that
// S.mdlInfo stays valid for S's whole life. The destructor frees the port arrays that regNumPorts
// allocates.
struct LocalSimStruct {
  SimStruct S;
  ModelInfo info;
  LocalSimStruct(const char* name, const mxArray* const* params, int numParams) {
    info.hostModeWord = 1;
    S.mdlInfo = &info;
    S.modelName = name;
    S.sfcnName = name;
    S.params = params;
    // The parameters are borrowed from the caller's prhs and are not copied.
    S.numParams = numParams;
    S.regNumInputPorts = _RegNumInputPortsCB;
    S.regNumOutputPorts = _RegNumOutputPortsCB;
    S.root = &S;
  }
  ~LocalSimStruct() {
    delete[] S.inputs;
    delete[] S.outputs;
  }
};

// Checks the arguments, uses the host's SimStruct or builds a local one, and runs
// mdlInitializeSizes. It then returns the first 40 sizes words as a 40x1 double column.
void _ProcessMexSfunctionCmdLineCall(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const SFunctionMethods& m = pluginMethods();
  char who[160];
  std::snprintf(who, sizeof who, "MEX level2 S-function \"%s\"", m.sfcnName);
  if (nrhs < 4) raiseError("Simulink:SFunctions:SimStructTooFewRHSArguments", {who, "4"});
  if (nlhs > 1) raiseError("Simulink:SFunctions:SimStructTooManyLHSArguments", {who});
  const mxArray* flagArg = prhs[3];
  // The flag must be a real numeric scalar with an integral value. For example, 0 passes, 1.5
  // fails the trunc test and [0 0] fails the count.
  if (!flagArg || !mxIsNumeric_800(flagArg) || mxIsComplex_800(flagArg) || elementCount(flagArg) != 1 ||
      std::trunc(mxGetScalar_800(flagArg)) != mxGetScalar_800(flagArg))
    raiseError("Simulink:SFunctions:SimStructForthRHSArgIsNotInteger", {who});
  // This path serves only flag 0, the sizing call.
  if (mxGetScalar_800(flagArg) != 0.0) raiseError("Simulink:SFunctions:SimStructInvalidFlagPassedToSfcn", {who});

  SimStruct* S = nullptr;
  std::unique_ptr<LocalSimStruct> local;
  const mxArray* x = prhs[1];
  const double* xs = x && mxGetClassID_800(x) == mxDOUBLE_CLASS ? mxGetPr_800(x) : nullptr;
  // Three rows with the tag in the last element carry the host's SimStruct.
  const size_t xn = x ? elementCount(x) : 0;
  // The column must have exactly three rows, with the tag in its last element.
  if (xs && mxGetM_800(x) == 3 && xn >= 3 && xs[xn - 1] == CMDLINE_SIMSTRUCT_TAG) {
    // The pointer arrives as low and high 32-bit halves, each stored as a signed int32 value in a
    // double. Casting through int32_t recovers the bits, so xs[0] = -1 gives lo 0xFFFFFFFF.
    auto lo = static_cast<uint32_t>(static_cast<int32_t>(xs[0]));
    auto hi = static_cast<uint32_t>(static_cast<int32_t>(xs[1]));
    S = reinterpret_cast<SimStruct*>((static_cast<uintptr_t>(hi) << 32) | lo);
    // The name "simulink_only_sfcn" skips the name check.
    if (std::strcmp(m.sfcnName, "simulink_only_sfcn") != 0 &&
        (!S->sfcnName || std::strcmp(S->sfcnName, m.sfcnName) != 0))
      raiseError("Simulink:SFunctions:SimStructSFunctionNameMismatch", {m.sfcnName, S->sfcnName ? S->sfcnName : ""});
    // The host's SimStruct is given this plug-in's method table before sizing runs.
    S->methods = m.table;
  } else {
    // The parameters are prhs from index 4 on. The local SimStruct lives until the function ends,
    // after the sizing words have been copied out.
    local.reset(new LocalSimStruct(m.sfcnName, nrhs > 4 ? prhs + 4 : nullptr, nrhs > 4 ? nrhs - 4 : 0));
    S = &local->S;
  }
  S->sizes[SIZES_CMDLINE_TAG] = CMDLINE_SIMSTRUCT_TAG;
  if (S->hostExtension) ssHostCall(S, 280, 1, nullptr);
  // Bits 19 through 22 of the flags word are cleared and set to SIMSTATE_BY_METHODS before sizing,
  // so mdlInitializeSizes can still override them.
  S->sizes[SIZES_FLAGS] = static_cast<int32_t>((static_cast<uint32_t>(S->sizes[SIZES_FLAGS]) & ~(0xFu << 19)) |
                                               (static_cast<uint32_t>(SIMSTATE_BY_METHODS) << 19));
  m.table.mdlInitializeSizes(S);

  S->sizes[SIZES_OPTIONS] = static_cast<int32_t>(static_cast<uint32_t>(S->sizes[SIZES_OPTIONS]) | 0x2000u);
  // Sizing has already run, so the host's SimStruct keeps its effects; a local one is simply
  // discarded.
  if (!plhs) return;  // nowhere to put the sizing words
  mxArray* out = mxCreateDoubleMatrix_800(40, 1, mxREAL);
  double* w = mxGetPr_800(out);
  for (int i = 0; i < 40; ++i) {
    // These words are read as unsigned, so a set top bit comes out large and positive: int32 -1
    // becomes 4294967295.
    bool asUnsigned = (i >= 15 && i <= 18) || i == SIZES_OPTIONS;
    w[i] = asUnsigned ? static_cast<double>(static_cast<uint32_t>(S->sizes[i])) : static_cast<double>(S->sizes[i]);
  }
  plhs[0] = out;
}

// Flags for methods this framework does not provide get their method name in the error. Any other
// unknown flag gets the invalid-flag diagnostic.
const char* unexpectedMethodName(int flag) {
  switch (flag) {
    case 112: return "mdlCheckParameters";
    case 113: return "mdlSetInputPortWidth";
    case 114: return "mdlSetOutputPortWidth";
    case 115: return "mdlSetInputPortSampleTime";
    case 116: return "mdlSetOutputPortSampleTime";
    case 120: return "mdlSetInputPortDataType";
    case 121: return "mdlSetOutputPortDataType";
    case 122: return "mdlSetInputPortComplexSignal";
    case 123: return "mdlSetOutputPortComplexSignal";
    case 126: return "mdlSetInputPortDimensionInfo";
    case 127: return "mdlSetOutputPortDimensionInfo";
    case 128: return "mdlSetInputPortFrameData";
    case 131: return "mdlSetDefaultPortDimensionInfo";
    case 132: return "mdlSetDefaultPortDataTypes";
    case 133: return "mdlSetDefaultPortComplexSignals";
    case 142: return "mdlSetInputPortDimensionsModeFcn";
    case 149: return "mdlSetWorkWidthsPropagationPass";
    case 150: return "mdlFinalizePropagationPass";
    default: return nullptr;
  }
}

void dispatchFlag(SimStruct* S, int flag) {
  const SFunctionMethods& m = pluginMethods();
  const MethodTable& t = m.table;
  switch (flag) {
    case 101: t.mdlInitializeSampleTimes(S); return;
    case 103: mdlGetTimeOfNextVarHitStub(S); return;
    // Outputs run with tid 0 unless the current tid is TID_NONE, which is passed through.
    case 104: t.mdlOutputs(S, S->currentTid == TID_NONE ? TID_NONE : 0); return;
    case 105:
      if (t.mdlUpdate) {  // only stateful blocks have the case
        // The plug-in's table decides whether the case exists, but the call goes through
        // S->methods. If that has no mdlUpdate, a diagnostic is recorded. When the table has no
        // mdlUpdate, flag 105 falls through to the invalid-flag diagnostic.
        if (S->methods.mdlUpdate) S->methods.mdlUpdate(S, 0);
        else setErrorStatus(S, "Simulink:SFunctions:SimStructUnexpectedFunctionCall", {"mdlUpdate"});
        return;
      }
      break;
    case 107: t.mdlTerminate(S); return;
    case 108: mdlZeroCrossingsStub(S); return;
    case 111: t.mdlSetWorkWidths(S); return;
    case 117: t.mdlStart(S); return;
    case 144:
      // Flags 144 and 145 are honoured only under SIMSTATE_BY_METHODS, which the command-line
      // sizing call sets before mdlInitializeSizes.
      if (simStateCompliance(S) != SIMSTATE_BY_METHODS) {
        setErrorStatus(S, "Simulink:SFunctions:SimStructUnexpectedFunctionCall", {"mdlGetSimState"});
        return;
      }
      // The state is kept in mdlInfo->simState and also handed to the host. Flag 145 passes
      // whatever that same slot holds.
      S->mdlInfo->simState = m.mdlGetSimState(S);
      ssHostCall(S, HC_SET_SIM_STATE_RESULT, 0, S->mdlInfo->simState);
      return;
    case 145:
      if (simStateCompliance(S) != SIMSTATE_BY_METHODS) {
        setErrorStatus(S, "Simulink:SFunctions:SimStructUnexpectedFunctionCall", {"mdlSetSimState"});
        return;
      }
      m.mdlSetSimState(S, S->mdlInfo->simState);
      return;
    case 151: t.mdlSetupRuntimeResources(S); return;
    case 152: t.mdlCleanupRuntimeResources(S); return;
    // Flag 153 is accepted and does nothing.
    case 153: return;
    default: break;
  }
  if (const char* name = unexpectedMethodName(flag)) {
    setErrorStatus(S, "Simulink:SFunctions:SimStructUnexpectedFunctionCall", {name});
    return;
  }
  // Reached by every flag not handled above, including -1 from mexFunction.
  setErrorStatus(S, "Simulink:SFunctions:SimStructInvalidFlagInSimulinkC", {});
}

}  // namespace

extern "C" MSP_EXPORT void mexfilerequiredapiversion(unsigned int* first, unsigned int* second) {
  *first = 0x2024A;
  *second = 0x08000000;
}

extern "C" MSP_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // A non-negative nlhs marks a command-line call. A negative nlhs is the host's direct call,
  // which carries its SimStruct in plhs[1].
  if (nlhs >= 0) {
    _ProcessMexSfunctionCmdLineCall(nlhs, plhs, nrhs, prhs);
    return;
  }
  auto* S = reinterpret_cast<SimStruct*>(plhs[1]);
  // A missing flag becomes -1 and ends in the invalid-flag diagnostic.
  double f = nrhs > 3 ? mxGetScalar_800(prhs[3]) : -1.0;
  // Truncated to int32; a flag outside that range is no method at all.
  int flag = (f > -2147483649.0 && f < 2147483648.0) ? static_cast<int>(f) : -1;
  dispatchFlag(S, flag);
}
