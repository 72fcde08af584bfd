// What the S-function framework of a plug-in needs from the block frame linked
// beside it: the block's name and its methods.
#pragma once

#include "host/platform.hpp"

namespace msp::sdk {

struct SFunctionMethods {
  const char* sfcnName = nullptr;
  MethodTable table;  // stored into a host SimStruct when the plug-in is bound
  mxArray* (*mdlGetSimState)(SimStruct*) = nullptr;
  void (*mdlSetSimState)(SimStruct*, const mxArray*) = nullptr;
};

// Defined once per plug-in by the frame.
const SFunctionMethods& pluginMethods();

// Number of elements of an array (its columns count every trailing dimension).
inline size_t elementCount(const mxArray* a) { return mxGetM_800(a) * mxGetN_800(a); }

// Accessor routines of the framework.
const double* ssGetInputPortSignal(SimStruct* S, int port);
int ssSetInputPortVectorDimension(SimStruct* S, int port, int width);
int ssSetOutputPortVectorDimension(SimStruct* S, int port, int width);
void ssSetInputPortDirectFeedThrough(SimStruct* S, int port, int value);
void ssSetSymbolicDimsSupport(SimStruct* S, int value);
int ssHostCall(SimStruct* S, int code, int arg, void* ptr);

// Raises an "MSLException" to the host; does not return.
[[noreturn]] void raiseError(const char* id, std::initializer_list<const char*> args);
// Sets the host's error status to a diagnostic.
void setErrorStatus(SimStruct* S, const char* id, std::initializer_list<const char*> args);

// The framework's stand-ins for the two methods a block does not define; the
// flag dispatch and the stored method table both call these.
void mdlGetTimeOfNextVarHitStub(SimStruct* S);
void mdlZeroCrossingsStub(SimStruct* S);

}  // namespace msp::sdk

// The framework's accessor names, for code that follows the host's spelling.
inline const double* _ssGetInputPortSignalFcn(SimStruct* S, int i) { return msp::sdk::ssGetInputPortSignal(S, i); }
inline int _ssSetInputPortVectorDimension(SimStruct* S, int i, int w) { return msp::sdk::ssSetInputPortVectorDimension(S, i, w); }
inline int _ssSetOutputPortVectorDimension(SimStruct* S, int i, int w) { return msp::sdk::ssSetOutputPortVectorDimension(S, i, w); }
inline void _ssSetInputPortDirectFeedThroughFcn(SimStruct* S, int i, int v) { msp::sdk::ssSetInputPortDirectFeedThrough(S, i, v); }
inline void _ssSetSymbolicDimsSupport(SimStruct* S, int v) { msp::sdk::ssSetSymbolicDimsSupport(S, v); }
