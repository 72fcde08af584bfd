/*
 * Shared S-function plumbing driven by thisBlock(): mdlInitializeSizes registers ports, sizes,
 * methods and the record type from the block's row and its family traits, and
 * mdlSetupRuntimeResources prepares the instance record through startInstance, which clears it,
 * stores task ids and builds the data map. Output methods fetch the port pointers and call the
 * block's step, while stateful blocks hand these methods to the stateful module. SimState get and
 * set move the record's state through mxArray structures and refuse malformed input.
 */
#include "frame/frame.hpp"

#include <cstring>

#include "frame/stateful/stateful.hpp"

namespace msp::frame {

using sdk::ssHostCall;

namespace {

// Handed to the host as the release at the end of mdlInitializeSizes.
const char* const kRelease = "24.1";
// One-entry name lists registered in mdlSetWorkWidths.
const char* fromFileNames[] = {""};
const char* toFileNames[] = {""};

// Signed wrapper over withBits for the int32 sizes words; the casts carry the bit pattern across
// unchanged.
int32_t setBitsInt(int32_t word, int lo, int width, uint32_t value) {
  return static_cast<int32_t>(withBits(static_cast<uint32_t>(word), lo, width, value));
}

// Registers a port's unit; false when the host answers -10.
bool registerUnit(SimStruct* S, int32_t& unitId) {
  int32_t id = 0;
  UnitRegistration reg{"", &id};
  if (!S->mdlInfo || !S->mdlInfo->hostCall) return true;  // no host to give an id: nothing to store
  ssHostCall(S, HC_REGISTER_UNIT, 0, &reg);
  // On -10 the port's unit id is left as it was and the caller stops sizing.
  if (id == -10) return false;
  unitId = id;
  return true;
}

// Command-line mode skips the ports' data type and unit registration and also model info
// registration.
bool hostModeIsCommandLine(const SimStruct* S) { return S->mdlInfo && S->mdlInfo->hostModeWord == 1; }
bool hasHostCall(const SimStruct* S) { return S->mdlInfo && S->mdlInfo->hostCall; }

struct TaskWords {
  int32_t base = 0, delay = 0, constant = 0;
};

// The block's child task ids as the top model numbers them, in the family's order.
TaskWords mapChildTaskIds(SimStruct* S, WrapperFamily f) {
  TaskWords t;
  switch (f) {
    case WrapperFamily::B3:
      // B3 maps both the constant and the delay task, B2i only the constant task and B2c only the
      // delay task; other families leave both at 0.
      t.constant = slmrGetTopTidFromMdlRefChildTid(S, 2, 1);
      t.delay = slmrGetTopTidFromMdlRefChildTid(S, 1, 0);
      break;
    case WrapperFamily::B2i:
      t.constant = slmrGetTopTidFromMdlRefChildTid(S, 1, 1);
      break;
    case WrapperFamily::B2c:
      t.delay = slmrGetTopTidFromMdlRefChildTid(S, 1, 0);
      break;
    default:
      break;
  }
  // The base task is mapped for every family.
  t.base = slmrGetTopTidFromMdlRefChildTid(S, 0, 0);
  return t;
}

// Only these families hand their raw memory regions to the host at setup.
bool rateGatedFamily(WrapperFamily f) { return f == WrapperFamily::B3 || f == WrapperFamily::B2c; }

// Accepts only a non-null, real double with exactly one element; used to vet tNext and tNextTid.
bool isRealDoubleScalar(const mxArray* a) {
  return a && mxGetClassID_800(a) == mxDOUBLE_CLASS && !mxIsComplex_800(a) && sdk::elementCount(a) == 1;
}

// Stateful blocks delegate every task; stateless ones run their step only for task 0.
void mdlPeriodicOutputUpdate(SimStruct* S, int tid) {
  if (thisBlock().stateful) {
    stateful::periodicOutputUpdate(S, tid);
    return;
  }
  const PortSignals sig = fetchSignals(S);
  if (tid != 0) return;
  thisBlock().step(sig.in, sig.out);
}

}  // namespace

void mdlInitializeSizes(SimStruct* S) {
  const BlockDefinition& def = thisBlock();
  const BlockRow& row = def.row;
  const FamilyTraits fam = familyTraits(row.family);
  const bool cmdline = hostModeIsCommandLine(S);

  // When the host answers 0 to this query, sizing stops before any port is registered.
  if (hasHostCall(S) && ssHostCall(S, 362, -1, nullptr) == 0) return;
  S->sizes[7] = 0;
  ssFxpSetU32BitRegionCompliant(S, 1);
  S->sizes[30] = 2;
  S->sizes[0] = 0;
  S->sizes[1] = 0;
  _ssSetSymbolicDimsSupport(S, 1);
  slmrInitializeIOPortDataVectors(S, row.inputCount, row.outputCount);

  // Each failed registration returns at once and leaves the rest of the sizing undone.
  if (!S->regNumInputPorts || S->regNumInputPorts(S, row.inputCount) == 0) return;
  for (int i = 0; i < row.inputCount; ++i) {
    if (_ssSetInputPortVectorDimension(S, i, 1) == 0) return;
    int32_t zero = 0;
    ssHostCall(S, 106, i, &zero);
    PortRecord& p = S->inputs[i];
    // Every input is a scalar with direct feedthrough; attribute fields are written by position as
    // (word, lo, width, value).
    p.attributes = withBits(p.attributes, 3, 2, 0);
    if (!cmdline) {
      p.dataType = 0;
      if (!registerUnit(S, p.unitId)) return;
    }
    _ssSetInputPortDirectFeedThroughFcn(S, i, 1);
    p.attributes = withBits(p.attributes, 5, 1, 1);
    p.attributes = withBits(p.attributes, 1, 2, 3);
    p.attributes = withBits(p.attributes, 0, 1, 0);
    if (fam.portSampleTimeInherited) {
      p.sampleTime = -1.0;
    } else {
      p.sampleTime = 0.0;
      p.offset = 0.0;
    }
  }

  if (!S->regNumOutputPorts || S->regNumOutputPorts(S, row.outputCount) == 0) return;
  for (int j = 0; j < row.outputCount; ++j) {
    if (_ssSetOutputPortVectorDimension(S, j, 1) == 0) return;
    int32_t zero = 0;
    ssHostCall(S, 107, j, &zero);
    PortRecord& p = S->outputs[j];
    p.attributes = withBits(p.attributes, 2, 2, 0);
    if (!cmdline) {
      p.dataType = 0;
      if (!registerUnit(S, p.unitId)) return;
    }
    if (fam.portSampleTimeInherited) {
      p.sampleTime = -1.0;
    } else {
      p.sampleTime = 0.0;
      p.offset = 0.0;
    }
    uint8_t u8 = 0;
    ssHostCall(S, 141, j, &u8);
    // Outputs listed in portExceptions take the row's bits 8-9 and options instead of the
    // template's 1 and 3.
    const bool exception = row.portExceptions.has(j);
    p.attributes = withBits(p.attributes, 8, 2, exception ? row.exceptionBits8to9 : 1u);
    uint8_t three[3] = {0, 0, 0};
    ssHostCall(S, 142, j, three);
    p.attributes = withBits(p.attributes, 0, 2, exception ? row.exceptionOptions : 3u);
  }

  S->sizes[SIZES_FLAGS] = setBitsInt(S->sizes[SIZES_FLAGS], 19, 4, SIMSTATE_BY_METHODS);
  registerSimStateChecksum(S);

  // B3 declares 3 sample times, B2i and B2c declare 2, and the other families keep -1.
  S->sizes[SIZES_NUM_SAMPLE_TIMES] = fam.sampleTimeCount;
  ssHostCall(S, 323, 1, nullptr);
  S->sizes[SIZES_NUM_RWORK] = 0;
  S->sizes[SIZES_NUM_IWORK] = 0;
  S->sizes[SIZES_NUM_PWORK] = 0;
  S->sizes[22] = 0;

  // A second pass over the ports: output bit 12 follows the family, output bit 15 is cleared and
  // every input gets bit 9.
  for (int j = 0; j < row.outputCount; ++j) {
    S->outputs[j].attributes = withBits(S->outputs[j].attributes, 12, 1, fam.outputBit12 ? 1u : 0u);
    S->outputs[j].attributes = withBits(S->outputs[j].attributes, 15, 1, 0);
  }
  for (int i = 0; i < row.inputCount; ++i) S->inputs[i].attributes = withBits(S->inputs[i].attributes, 9, 1, 1);

  S->sizes[SIZES_FLAGS] = setBitsInt(S->sizes[SIZES_FLAGS], 11, 2, static_cast<uint32_t>(fam.word31Bits11to12));
  S->flags = static_cast<uint16_t>(withBits(S->flags, 5, 4, 2));
  ssHostCall(S, 229, 0, nullptr);
  S->sizes[SIZES_FLAGS] = setBitsInt(S->sizes[SIZES_FLAGS], 17, 2, 1);

  if (S->hostExtension) {
    uint8_t one = 1;
    ssHostCall(S, 197, 0, &one);
  }
  if (S->hostExtension) {
    uint8_t zero = 0;
    ssHostCall(S, 207, 0, &zero);
  }

  // Replaces the whole options word with the family's constant.
  S->sizes[SIZES_OPTIONS] = static_cast<int32_t>(fam.blockOptions);

  // Registered only when there is a host call and the mode is not command-line; an ok of 0 ends
  // sizing.
  if (hasHostCall(S) && !cmdline) {
    int32_t ok = 1;
    modelInfoRegister(S, def.name, &ok);
    if (ok == 0) return;
  }

  // The model data record. Without a generic entry there is no type id to give it.
  if (S->regNumDWork && S->regNumDWork(S, 1) != 0 && hasHostCall(S)) {
    // A type id of -10 ends sizing without a record; otherwise the type is sized to layout().size
    // and dwork0 gets one element of it.
    int32_t typeId = 0;
    ssHostCall(S, HC_REGISTER_DWORK_TYPE, 0, &typeId);
    if (typeId == -10) return;
    if (!S->setDataTypeSize || S->setDataTypeSize(S, typeId, static_cast<int>(layout().size)) == 0) return;
    S->dwork0.width = 1;
    S->dwork0.dataType = typeId;
  }

  // Stateful families register their own methods, and periodic families add
  // mdlPeriodicOutputUpdate from above.
  if (fam.stateful) stateful::registerMethods(S);
  if (fam.periodicOutputUpdate) slmrRegisterPeriodicOutputUpdateMethod(S, mdlPeriodicOutputUpdate);

  ssHostCall(S, HC_SET_RELEASE, 0, const_cast<char*>(kRelease));
  // Bit 9 of the flags word is set last, for PC, B3 and B2c.
  if (fam.setWord31Bit9) S->sizes[SIZES_FLAGS] = setBitsInt(S->sizes[SIZES_FLAGS], 9, 1, 1);
}

void mdlInitializeSampleTimes(SimStruct* S) {
  // Only stateful blocks set sample times here.
  if (thisBlock().stateful) stateful::initializeSampleTimes(S);
}

void mdlSetWorkWidths(SimStruct* S) {
  ssHostCall(S, 148, 1, nullptr);
  // The to-file names are registered only when the from-file registration answers non-zero.
  if (ssHostCall(S, HC_REGISTER_FROM_FILE_NAMES, 0, fromFileNames) != 0)
    ssHostCall(S, HC_REGISTER_TO_FILE_NAMES, 0, toFileNames);
}

void mdlSetupRuntimeResources(SimStruct* S) {
  const WrapperFamily f = thisBlock().row.family;
  void* rec = S->dwork0.data;
  int64_t systemRanPtr = 0;
  int32_t contextTid = 0;
  ssHostCall(S, HC_GET_SYSTEM_RAN, 0, &systemRanPtr);
  ssHostCall(S, HC_GET_CONTEXT_TID, 0, &contextTid);
  // A context task of TID_NONE is stored as task 0.
  if (contextTid == TID_NONE) contextTid = 0;
  // startInstance fills these for rate-gated families, and they are handed to the host before the
  // array goes out of scope.
  RawMemoryRegion regions[kMaxStateFields] = {};  // the list lives only for this call
  const bool handsOverRegions = rateGatedFamily(f);
  const TaskWords t = mapChildTaskIds(S, f);
  startInstance(S, handsOverRegions ? regions : nullptr, t.base, t.delay, t.constant, rec,
                reinterpret_cast<void*>(systemRanPtr), contextTid);
  // With no record, startInstance did nothing, so neither the data map nor the regions are
  // registered.
  if (!rec) return;
  ssHostCall(S, HC_REGISTER_DATA_MAP_INFO, 0, &record(rec).head()->dataMapInfo);
  if (handsOverRegions) ssHostCall(S, HC_REGISTER_RAW_MEMORY, 0, regions);
}

void mdlStart(SimStruct*) {}
void mdlCleanupRuntimeResources(SimStruct*) {}

void mdlOutputs(SimStruct* S, int tid) {
  if (thisBlock().stateful) {
    stateful::outputs(S, tid);
    return;
  }
  const PortSignals sig = fetchSignals(S);
  // Stateless steps skip the TID_NONE and constant-pass calls; the signal pointers are fetched
  // before that check.
  if (tid == TID_NONE || tid == TID_CONSTANT_PASS) return;
  thisBlock().step(sig.in, sig.out);
}

// terminateInstance returns at once on a null record.
void mdlTerminate(SimStruct* S) { terminateInstance(S->dwork0.data); }

mxArray* mdlGetSimState(SimStruct* S) {
  static const char* names[] = {"localX", "mdlrefDW", "disallowedStateData", "tNext", "tNextTid",
                                "nonContDerivSigInfoPrevVal"};
  // Fields 0 and 5 keep their empty state from creation; field 1 is null for stateless blocks.
  mxArray* st = mxCreateStructMatrix_800(1, 1, 6, names);
  mxSetFieldByNumber_800(st, 0, 1, getDWork(S->dwork0.data));
  mxSetFieldByNumber_800(st, 0, 2, nullptr);  // no disallowed blocks
  mxSetFieldByNumber_800(st, 0, 3, mxCreateDoubleScalar_800(S->tNext));
  mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(static_cast<double>(S->tNextTid)));
  return st;
}

// A saved state that is not shaped as this block saves it is refused whole,
// so that nothing is read past an array and no field is half restored.
void mdlSetSimState(SimStruct* S, const mxArray* state) {
  auto refuse = [S](const char* why) {
    sdk::setErrorStatus(S, "Simulink:SFunctions:SimStructInvalidSimState", {thisBlock().sfcnName, why});
  };
  // At least five fields are required because field 4 is read below.
  if (!state || mxGetClassID_800(state) != mxSTRUCT_CLASS || sdk::elementCount(state) < 1 ||
      mxGetNumberOfFields_800(state) < 5)
    return refuse("the saved state is not a structure with the fields of a SimState");
  const mxArray* dw = mxGetFieldByNumber_800(state, 0, 1);
  const mxArray* tNext = mxGetFieldByNumber_800(state, 0, 3);
  const mxArray* tNextTid = mxGetFieldByNumber_800(state, 0, 4);
  if (!isRealDoubleScalar(tNext) || !isRealDoubleScalar(tNextTid))
    return refuse("tNext and tNextTid must be real double scalars");
  double tid = mxGetScalar_800(tNextTid);
  // The open range keeps the truncating cast within int32: 2147483647.9 passes and becomes
  // 2147483647, while 2147483648.0 and NaN are refused.
  if (!(tid > -2147483649.0 && tid < 2147483648.0)) return refuse("tNextTid is not a task id");
  // invalidDWork returns a reason or null; a stateless block accepts any field 1.
  if (const char* why = invalidDWork(dw)) return refuse(why);
  // setDWork repeats the check and writes only for a stateful block that has a record.
  setDWork(S->dwork0.data, dw);
  S->tNext = mxGetScalar_800(tNext);
  S->tNextTid = static_cast<int32_t>(tid);
}

// Inputs the step does not read are skipped, so sig.in is packed: a step that reads only inputs 0
// and 2 finds input 2 at sig.in[1], matching its parameter order.
PortSignals fetchSignals(SimStruct* S) {
  const BlockRow& row = thisBlock().row;
  PortSignals sig;
  int n = 0;
  for (int i = 0; i < row.inputCount; ++i)
    if (row.readsInput(i)) sig.in[n++] = _ssGetInputPortSignalFcn(S, i);
  for (int j = 0; j < row.outputCount; ++j) sig.out[j] = static_cast<double*>(S->outputs[j].signal);
  return sig;
}

const RecordLayout& layout() { return *thisBlock().layout; }

// Wraps the raw record pointer with this block's layout.
RuntimeRecord record(void* base) { return RuntimeRecord{static_cast<unsigned char*>(base), &layout()}; }

namespace {

// Static data of the deliverable, shared by its instances.
const char kEmpty[] = "";
CapiBlockSignal rtBlockSignals[1] = {};
CapiDimension rtDimensionMap[1] = {};
uint32_t rtDimensionArray[2] = {};
CapiSampleTime rtSampleTimeMap[1] = {};
CapiDataType rtDataTypeMap[1] = {{kEmpty, kEmpty, 0, 0, 0, {}}};
CapiElement rtElementMap[1] = {};
CapiState rtBlockStates[1] = {{0, -1, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, {}, -1, 0, {}}};
CapiFixPt rtFixPtMap[1] = {{nullptr, nullptr, 2, {}}};
int32_t rt_LoggedStateIdxList[1] = {-1};
// initializeSystemRan zeroes the first contextSystemCount of these slots.
int32_t rtContextSystems[8] = {};
LoggingMetaInfo loggingMetaInfo = {kEmpty, {}};
StaticInfoLogging mmiStaticInfoLogging = {};
StaticMap mmiStatic = {};

// Points the static map at the tables above and copies the row's C-API checksum; stateful blocks
// then add their own entries.
void fillStaticMap() {
  const BlockDefinition& def = thisBlock();
  mmiStaticInfoLogging.contextSystemCount = def.row.contextSystemCount;
  mmiStaticInfoLogging.contextSystems = rtContextSystems;
  mmiStaticInfoLogging.metaInfo = &loggingMetaInfo;
  mmiStatic.blockSignals = rtBlockSignals;
  mmiStatic.states = rtBlockStates;
  mmiStatic.dataTypeMap = rtDataTypeMap;
  mmiStatic.dimensionMap = rtDimensionMap;
  mmiStatic.fixPtMap = rtFixPtMap;
  mmiStatic.elementMap = rtElementMap;
  mmiStatic.sampleTimeMap = rtSampleTimeMap;
  mmiStatic.dimensionArray = rtDimensionArray;
  mmiStatic.targetType = "float";
  for (int k = 0; k < 4; ++k) mmiStatic.checksum[k] = def.row.capiChecksum[static_cast<size_t>(k)];
  mmiStatic.loggingInfo = &mmiStaticInfoLogging;
  mmiStatic.flag = 1;
  mmiStatic.loggedStateIdxList = rt_LoggedStateIdxList;
  if (def.stateful) stateful::fillStaticMap(mmiStatic);
}

}  // namespace

// Every call writes the same values, so instances may share the map without a
// first-call guard.
const StaticMap* staticMap() {
  fillStaticMap();
  return &mmiStatic;
}

const ModelInfoEntry* modelInfoTable() { return thisBlock().modelInfo; }

// Slot 0 gets the host's system-ran pointer and context task; slots 1 to N-1 get null and either
// the record's base task (PC, B3, B2c) or the same context task.
void initializeSystemRan(void* rec, void** systemRan, int32_t* contextTids, void* systemRanPtr, int32_t contextTid) {
  const BlockDefinition& def = thisBlock();
  const int N = def.row.contextSystemCount;
  systemRan[0] = systemRanPtr;
  for (int k = 1; k < N; ++k) systemRan[k] = nullptr;
  // Reads the baseTid that startInstance stores before it calls initializeDataMapInfo.
  const int32_t rest = familyTraits(def.row.family).contextTidsFromBase ? *record(rec).baseTid() : contextTid;
  for (int k = 1; k < N; ++k) contextTids[k] = rest;
  contextTids[0] = contextTid;
  for (int k = 0; k < N; ++k) rtContextSystems[k] = 0;
}

void initializeDataMapInfo(void* rec, void* systemRanPtr, int32_t contextTid) {
  RuntimeRecord r = record(rec);
  RuntimeHead* h = r.head();
  DataMapInfo& d = h->dataMapInfo;
  d.version = 1;
  d.staticMap = staticMap();  // rewrites the map, its logging pointer included
  if (thisBlock().stateful) stateful::initializeDataMaps(r);
  d.reserved3 = nullptr;
  d.reserved4 = nullptr;
  d.systemRanMap = &h->systemRanMap;
  d.reserved6 = nullptr;
  d.reserved7 = 0;
  initializeSystemRan(rec, r.systemRan(), r.contextTids(), systemRanPtr, contextTid);
  // d.systemRanMap was pointed at this member above; here it is filled with the record's own
  // arrays.
  h->systemRanMap = SystemRanMap{r.systemRan(), r.contextTids(), r.baseTid()};
}

void startInstance(SimStruct* S, void* regions, int32_t baseTid, int32_t delayTid, int32_t constantTid, void* rec,
                   void* systemRanPtr, int32_t contextTid) {
  if (!rec) return;  // the host gave the block no record
  RuntimeRecord r = record(rec);
  // Clears size minus rtctx bytes from the head, so the task ids and S written below have to come
  // after the clear or they would be wiped.
  std::memset(r.head(), 0, layout().size - layout().rtctx);
  *r.baseTid() = baseTid;
  // A layout may have no delay or constant slot; a null slot skips the write.
  if (int32_t* d = r.delayTid()) *d = delayTid;
  if (int32_t* c = r.constantTid()) *c = constantTid;
  r.head()->S = S;
  slmrRunPluginEvent(S, thisBlock().name, "START_OF_SIM_MODEL_MODELREF_ACCEL_EVENT");
  // Stateful data is cleared before the data maps are built, and the region list, null for
  // families that keep their regions, is filled last.
  if (thisBlock().stateful) stateful::clearSignalsAndStates(r);
  initializeDataMapInfo(rec, systemRanPtr, contextTid);
  if (thisBlock().stateful) stateful::fillRawMemoryList(r, regions);
}

void terminateInstance(void* rec) {
  if (!rec) return;
  RuntimeHead* h = record(rec).head();
  // Uses the S that startInstance stored in the record.
  slmrRunPluginEvent(h->S, thisBlock().name, "SIMSTATUS_TERMINATING_MODELREF_ACCEL_EVENT");
}

void modelInfoRegister(SimStruct* S, const char* name, int32_t* ok) {
  *ok = 0;
  uint8_t zero = 0;
  if (hasHostCall(S)) ssHostCall(S, 239, 0, &zero);
  *ok = 0;
  // ok stays 0 unless the registration answers non-zero, and mdlInitializeSizes stops on 0.
  ModelInfoRegistration reg{name, modelInfoTable(), thisBlock().row.modelInfoEntryCount};
  if (hasHostCall(S) && ssHostCall(S, HC_REGISTER_MODEL_INFO, 0, &reg) != 0) *ok = 1;
}

void registerSimStateChecksum(SimStruct* S) {
  // Registers the row's four checksum words under the block name.
  slmrModelRefRegisterSimStateChecksum(S, thisBlock().name, thisBlock().row.simStateChecksum.data());
}

// Null for a stateless block or a missing record; mdlGetSimState stores the result as field 1.
mxArray* getDWork(void* rec) { return thisBlock().stateful && rec ? stateful::getDWork(record(rec)) : nullptr; }

const char* invalidDWork(const mxArray* value) {
  return thisBlock().stateful ? stateful::invalidDWork(value) : nullptr;
}

void setDWork(void* rec, const mxArray* value) {
  // Writes only for a stateful block that has a record and a value that passes invalidDWork.
  if (thisBlock().stateful && rec && !stateful::invalidDWork(value)) stateful::setDWork(record(rec), value);
}

}  // namespace msp::frame
