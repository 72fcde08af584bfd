// The extension of the frame for blocks with discrete states of their own.
#pragma once

#include <cstddef>

#include "frame/block.hpp"
#include "frame/record.hpp"
#include "host/platform.hpp"

namespace msp {

struct DStateField {
  const char* name;
  int length;
  double initialValue;
};

struct StatefulRow;

}  // namespace msp

namespace msp::stateful {

RecordLayout computeLayout(const BlockDefinition& def, size_t contextSystemCount);
void registerMethods(SimStruct* S);
void initializeSampleTimes(SimStruct* S);
void setupRuntimeResources(SimStruct* S);
void outputs(SimStruct* S, int tid);
void periodicOutputUpdate(SimStruct* S, int tid);
SimTidMethod updateMethod();
void fillStaticMap(StaticMap& map);
void initializeDataMaps(const RuntimeRecord& r);
void clearSignalsAndStates(const RuntimeRecord& r);
void fillRawMemoryList(const RuntimeRecord& r, void* regions);
mxArray* getDWork(const RuntimeRecord& r);
bool validDWork(const mxArray* value);
void setDWork(const RuntimeRecord& r, const mxArray* value);

}  // namespace msp::stateful
