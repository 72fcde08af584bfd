#include "frame/stateful/stateful.hpp"

namespace msp::stateful {

RecordLayout computeLayout(const BlockDefinition&, size_t) { return {}; }
void registerMethods(SimStruct*) {}
void initializeSampleTimes(SimStruct*) {}
void setupRuntimeResources(SimStruct*) {}
void outputs(SimStruct*, int) {}
void periodicOutputUpdate(SimStruct*, int) {}
SimTidMethod updateMethod() { return nullptr; }
void fillStaticMap(StaticMap&) {}
void initializeDataMaps(const RuntimeRecord&) {}
void clearSignalsAndStates(const RuntimeRecord&) {}
void fillRawMemoryList(const RuntimeRecord&, void*) {}
mxArray* getDWork(const RuntimeRecord&) { return nullptr; }
bool validDWork(const mxArray*) { return true; }
void setDWork(const RuntimeRecord&, const mxArray*) {}

}  // namespace msp::stateful
