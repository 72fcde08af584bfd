// MEX, model-reference, fixed-point and scalar-math services of the stand-in host.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/platform.hpp"

namespace msp::host {

MexError::MexError(std::string id, std::vector<std::string> args)
    : id_(std::move(id)), args_(std::move(args)) {
  text_ = id_;
  for (const auto& a : args_) text_ += " | " + a;
}

const char* MexError::what() const noexcept { return text_.c_str(); }

}  // namespace msp::host

namespace {

// Strings pass through unchanged. A non-empty numeric array is rendered from its first element
// with %.17g, which gives enough digits to round-trip a double; 0.1 becomes "0.10000000000000001".
// Anything else, structures included, becomes an empty string.
std::string argumentText(const mxArray* a) {
  if (const char* s = mxGetStringData_800(a)) return s;
  if (mxIsNumeric_800(a) && mxGetNumberOfElements_800(a) > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", mxGetScalar_800(a));
    return buf;
  }
  return "";
}

}  // namespace

extern "C" {

// Supports the two calls the framework makes: "MSLException" builds an
// exception object {identifier, arguments...}; "throw" raises it to the host.
int mexCallMATLAB_800(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* fn) {
  if (std::strcmp(fn, "MSLException") == 0) {
    // Without an output slot the structure cannot be handed back, so the call returns 1.
    if (nlhs < 1 || !plhs) return 1;
    std::vector<std::string> texts;
    for (int i = 0; i < nrhs; ++i) texts.push_back(argumentText(prhs[i]));
    std::vector<const char*> names;
    std::vector<std::string> nameStore;
    nameStore.emplace_back("identifier");
    // Field 0 is "identifier", followed by argument1 up to argument(nrhs-1), so each input text
    // has its own field. For example, nrhs=3 gives identifier, argument1 and argument2. With nrhs
    // 0 there is still one field, and it stays empty.
    for (int i = 1; i < nrhs; ++i) nameStore.push_back("argument" + std::to_string(i));
    // The c_str pointers are taken only after nameStore is complete, so no later growth can
    // invalidate them.
    for (auto& s : nameStore) names.push_back(s.c_str());
    mxArray* ex = mxCreateStructMatrix_800(1, 1, static_cast<int>(names.size()), names.data());
    for (size_t i = 0; i < texts.size(); ++i)
      mxSetFieldByNumber_800(ex, 0, static_cast<int>(i), mxCreateString_800(texts[i].c_str()));
    plhs[0] = ex;
    return 0;
  }
  if (std::strcmp(fn, "throw") == 0) {
    std::string id;
    std::vector<std::string> args;
    if (nrhs >= 1 && prhs[0]) {
      // Field 0 becomes the identifier and the remaining fields become the arguments, reversing
      // the layout that "MSLException" builds.
      int nf = mxGetNumberOfFields_800(prhs[0]);
      for (int f = 0; f < nf; ++f) {
        std::string t = argumentText(mxGetFieldByNumber_800(prhs[0], 0, f));
        if (f == 0) id = t; else args.push_back(t);
      }
      // The thrown object is the host's from here on: the caller never returns to free it.
      mxDestroyArray_800(prhs[0]);
    }
    // With no object, MexError carries an empty identifier and no arguments.
    throw msp::host::MexError(id, args);
  }
  return 1;
}

void mexWarnMsgTxt_800(const char* msg) { std::fprintf(stderr, "Warning: %s\n", msg ? msg : ""); }

// Each slmr forwarder calls the host only when both the services table and the entry are set,
// passing the services context first. Otherwise it does nothing.
void slmrInitializeIOPortDataVectors(SimStruct* S, int nIn, int nOut) {
  if (S->services && S->services->initializeIOPortDataVectors)
    S->services->initializeIOPortDataVectors(S->services->context, S, nIn, nOut);
}

int slmrGetTopTidFromMdlRefChildTid(SimStruct* S, int childTid, int isConstant) {
  if (S->services && S->services->getTopTidFromChildTid)
    return S->services->getTopTidFromChildTid(S->services->context, S, childTid, isConstant);
  // Without the service, the child tid is taken as the top tid.
  return childTid;
}

static void registerMethod(SimStruct* S, int which, SimTidMethod fn) {
  if (S->services && S->services->registerMethod) S->services->registerMethod(S->services->context, S, which, fn);
}

void slmrRegisterSystemInitializeMethod(SimStruct* S, SimTidMethod fn) { registerMethod(S, REGISTERED_INITIALIZE, fn); }
// Each registration differs only in the REGISTERED_* code it passes to the host's registerMethod.
void slmrRegisterSystemResetMethod(SimStruct* S, SimTidMethod fn) { registerMethod(S, REGISTERED_RESET, fn); }
void slmrRegisterPeriodicOutputUpdateMethod(SimStruct* S, SimTidMethod fn) {
  registerMethod(S, REGISTERED_PERIODIC_OUTPUT_UPDATE, fn);
}

void slmrModelRefRegisterSimStateChecksum(SimStruct* S, const char* block, const uint32_t* words) {
  if (S->services && S->services->registerSimStateChecksum)
    S->services->registerSimStateChecksum(S->services->context, S, block, words);
}

void slmrRunPluginEvent(SimStruct* S, const char* block, const char* event) {
  if (S->services && S->services->runPluginEvent) S->services->runPluginEvent(S->services->context, S, block, event);
}

void slmrCreateDiagnostic(SimStruct* S, const char* id, int nargs, const char* const* args) {
  Diagnostic& d = S->error;
  // Resetting the diagnostic clears any identifier and arguments left from an earlier one before
  // the new ones are written.
  d = Diagnostic{};
  d.set = true;
  // The "%s" format keeps id from being read as a format string. snprintf truncates to the buffer
  // size and always terminates the text.
  std::snprintf(d.id, sizeof d.id, "%s", id);
  // Arguments beyond kMaxDiagnosticArgs are dropped without notice.
  d.argCount = nargs < kMaxDiagnosticArgs ? nargs : kMaxDiagnosticArgs;
  for (int i = 0; i < d.argCount; ++i) std::snprintf(d.args[i], sizeof d.args[i], "%s", args[i]);
}

// The full path is just the model name, or empty when none is set.
const char* slmrCreateFullPathToTop(SimStruct* S) { return S->modelName ? S->modelName : ""; }

void ssFxpSetU32BitRegionCompliant(SimStruct* S, int value) {
  if (S->services && S->services->fxpRegionCompliant) S->services->fxpRegionCompliant(S->services->context, S, value);
}

// pow of the C library already follows the IEEE rules the blocks rely on
// (x^0 = 1, NaN for a negative base with a non-integer exponent).
double muDoubleScalarPower(double x, double y) { return std::pow(x, y); }
double muDoubleScalarExp(double x) { return std::exp(x); }
double muDoubleScalarLog(double x) { return std::log(x); }
double muDoubleScalarLog10(double x) { return std::log10(x); }
double muDoubleScalarSqrt(double x) { return std::sqrt(x); }
double muDoubleScalarAbs(double x) { return std::fabs(x); }
double muDoubleScalarHypot(double x, double y) { return std::hypot(x, y); }
// The maximum and minimum of a NaN and a number are the number.
double muDoubleScalarMin(double x, double y) { return std::fmin(x, y); }
double muDoubleScalarMax(double x, double y) { return std::fmax(x, y); }
double muDoubleScalarSin(double x) { return std::sin(x); }
double muDoubleScalarCos(double x) { return std::cos(x); }
double muDoubleScalarAtan2(double y, double x) { return std::atan2(y, x); }
bool muDoubleScalarIsNaN(double x) { return std::isnan(x); }
bool muDoubleScalarIsInf(double x) { return std::isinf(x); }

}  // extern "C"
