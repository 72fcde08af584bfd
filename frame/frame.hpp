// The block frame: host methods and instance lifecycle, one code for all blocks.
#pragma once

#include "frame/block.hpp"
#include "frame/record.hpp"
#include "frame/stateful/stateful.hpp"
#include "host/sdk/sfunction.hpp"

namespace msp::frame {

const RecordLayout& layout();

// The host methods of the frame.
void mdlInitializeSizes(SimStruct* S);
void mdlInitializeSampleTimes(SimStruct* S);
void mdlSetWorkWidths(SimStruct* S);
void mdlSetupRuntimeResources(SimStruct* S);
void mdlStart(SimStruct* S);
void mdlOutputs(SimStruct* S, int tid);
void mdlTerminate(SimStruct* S);
void mdlCleanupRuntimeResources(SimStruct* S);
mxArray* mdlGetSimState(SimStruct* S);
void mdlSetSimState(SimStruct* S, const mxArray* state);

// The method table of a deliverable: constant data, so that no first call builds it.
// The two methods a block never has are the framework's stubs, which report that.
constexpr sdk::SFunctionMethods methodsOf(const BlockDefinition& def) {
  sdk::SFunctionMethods m;
  m.sfcnName = def.sfcnName;
  m.table.mdlInitializeSizes = mdlInitializeSizes;
  m.table.mdlSetWorkWidths = mdlSetWorkWidths;
  m.table.mdlInitializeSampleTimes = mdlInitializeSampleTimes;
  m.table.mdlSetupRuntimeResources = mdlSetupRuntimeResources;
  m.table.mdlCleanupRuntimeResources = mdlCleanupRuntimeResources;
  m.table.mdlStart = mdlStart;
  m.table.mdlGetTimeOfNextVarHit = sdk::mdlGetTimeOfNextVarHitStub;
  m.table.mdlOutputs = mdlOutputs;
  m.table.mdlZeroCrossings = sdk::mdlZeroCrossingsStub;
  m.table.mdlTerminate = mdlTerminate;
  m.table.mdlUpdate = def.stateful ? stateful::mdlUpdate : nullptr;
  m.mdlGetSimState = mdlGetSimState;
  m.mdlSetSimState = mdlSetSimState;
  return m;
}

// The signals of a call: the stepInputs in port order, then every output. Fetched
// on every call, before the task id is looked at.
struct PortSignals {
  const double* in[kMaxPorts];
  double* out[kMaxPorts];
};
PortSignals fetchSignals(SimStruct* S);
RuntimeRecord record(void* base);

// Instance lifecycle and registrations, behind the per-block names.
void startInstance(SimStruct* S, void* regions, int32_t baseTid, int32_t delayTid, int32_t constantTid, void* record,
                   void* systemRanPtr, int32_t contextTid);
void terminateInstance(void* record);
void initializeDataMapInfo(void* record, void* systemRanPtr, int32_t contextTid);
void initializeSystemRan(void* record, void** systemRan, int32_t* contextTids, void* systemRanPtr, int32_t contextTid);
const StaticMap* staticMap();
void modelInfoRegister(SimStruct* S, const char* name, int32_t* ok);
void registerSimStateChecksum(SimStruct* S);
const ModelInfoEntry* modelInfoTable();
mxArray* getDWork(void* record);
void setDWork(void* record, const mxArray* value);
const char* invalidDWork(const mxArray* value);  // null when the value fits the block

// Sets bits [lo, lo + width) of an attribute word to value.
constexpr uint32_t withBits(uint32_t word, int lo, int width, uint32_t value) {
  uint32_t m = ((1u << width) - 1u) << lo;
  return (word & ~m) | ((value << lo) & m);
}

}  // namespace msp::frame
