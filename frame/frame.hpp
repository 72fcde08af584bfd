// The block frame: host methods and instance lifecycle, one code for all blocks.
#pragma once

#include "frame/block.hpp"
#include "frame/record.hpp"
#include "host/sdk/sfunction.hpp"

namespace msp::frame {

const RecordLayout& layout();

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
