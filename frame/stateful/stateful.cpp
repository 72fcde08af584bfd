/*
 * Runs the stateful blocks' part of the frame: the host's initialize, reset and update callbacks,
 * the output step, sample times, the signal-mapping tables, the raw-memory list and the saving and
 * restoring of block data. Each function reads the single block definition through thisBlock(), so
 * the block's row and wrapper family choose the path taken. Data lives in the model data record
 * seen as a RuntimeRecord: rtb holds block signals (and, in rate-gated families, held copies of
 * the states at heldOffset), and rtdw holds the discrete states. outputs runs the step on these
 * arrays, and updateStates then writes next values into rtdw, but only when the delays move.
 * getDWork and setDWork move both arrays through a nested struct of uint8 arrays, and invalidDWork
 * checks the shape that setDWork assumes.
 */
#include "frame/stateful/stateful.hpp"

#include <cstdio>
#include <cstring>

#include "frame/frame.hpp"

namespace msp::stateful {

using frame::record;
using sdk::ssHostCall;

namespace {

const BlockDefinition& def() { return thisBlock(); }
const StatefulRow& srow() { return *def().stateful; }
WrapperFamily family() { return def().row.family; }
// These are the two families that recordLayout gives a delayTid slot, so r.delayTid() is non-null
// whenever this is true.
bool rateGated() { return family() == WrapperFamily::B3 || family() == WrapperFamily::B2c; }
// These are the families that recordLayout gives a constantTid slot.
bool hasConstantRate() { return family() == WrapperFamily::B3 || family() == WrapperFamily::B2i; }

// Used on rtdw, and also on rtb after heldOffset, since the held copies mirror rtdw's layout.
double* field(double* rtdw, int k) { return rtdw + srow().fieldOffset(k); }

int sampleTimeCountOf(const SimStruct* S) { return S->sizes[SIZES_NUM_SAMPLE_TIMES]; }
SimStruct* rootOf(SimStruct* S) { return S->root ? S->root : S; }
int countOfParentOrSelf(SimStruct* S) { return sampleTimeCountOf(S->parent ? S->parent : S); }
// A null mdlInfo counts as not a major step.
bool majorStep(const SimStruct* S) { return S->mdlInfo && S->mdlInfo->timeStepKind == 1; }

// Static signal-map tables of a stateful block.
const char kBlockPath[] = "Block_in_protected_model";
const char kStateName[] = "DSTATE";
const char kEmpty[] = "";
const char kDouble[] = "double";
const char kRealT[] = "real_T";
// Static tables shared by every instance of the block and rewritten by fillStaticMap; the extra
// state row holds the terminator.
CapiState rtBlockStates[kMaxStateFields + 1] = {};
CapiDataType rtDataTypeMap[1] = {{kDouble, kRealT, 0, 0, 8, {}}};
CapiDimension rtDimensionMap[kMaxStateFields] = {};
uint32_t rtDimensionArray[2 * kMaxStateFields] = {};
// The sample-time map points at these: the 0.2 period matches the delay rate set in
// initializeSampleTimes.
const double rtcapiStoredFloats[2] = {0.2, 0.0};
CapiSampleTime rtSampleTimeMap[1] = {};
int32_t rt_LoggedStateIdxList[kMaxStateFields] = {};

// Whether the delays of a rate-gated block move in this call: a major step at a
// hit of the delay rate (or with no valid delay task). Direct delays always move.
bool delaysMove(SimStruct* S, const RuntimeRecord& r) {
  // delayTid is dereferenced only for rate-gated families, which always have the slot; an invalid
  // delay task id counts as a hit inside rateHitTest.
  return !rateGated() || (majorStep(S) && rateHitTest(rootOf(S), *r.delayTid()));
}

// The held copies are laid out exactly like rtdw.
void loadHeldCopies(const RuntimeRecord& r) {
  // Copies all of rtdw at once, so the step sees the states as they stood before this call's
  // update.
  std::memcpy(r.rtb() + srow().heldOffset, r.rtdw(), sizeof(double) * static_cast<size_t>(srow().rtdwLength()));
}

// Runs the step with the held copies loaded where the family gates its delays.
void runStep(SimStruct* S, const RuntimeRecord& r, const frame::PortSignals& sig) {
  // When the delays do not move, the step reads the copies from the last load, not the current
  // rtdw.
  if (rateGated() && delaysMove(S, r)) loadHeldCopies(r);
  // rtb is passed as null when the block has no signals; baseRateTime stays 0.0 except in B2c and
  // B3.
  StatefulCall call{sig.in, sig.out, srow().rtbLength ? r.rtb() : nullptr, r.rtdw(), 0.0};
  if (family() == WrapperFamily::B2c || family() == WrapperFamily::B3) call.baseRateTime = baseRateTime(r);
  srow().step(call);
}

void mdlInitializeConditions(SimStruct* S, int) {
  // With no model data yet there is nothing to set. Reset does the same, so a reset restores the
  // initial values.
  if (S->dwork0.data) initializeStates(record(S->dwork0.data).rtdw());
}
void mdlReset(SimStruct* S, int) {
  if (S->dwork0.data) initializeStates(record(S->dwork0.data).rtdw());
}

// "mdlrefDW->rtdw.<name>" of every field, written into the caller's buffer.
using SavedNames = char[kMaxStateFields][kMaxSavedNameLength + 1];
// snprintf truncates names that are too long; MSP_STATEFUL_BLOCK's savedNamesFit assert keeps them
// within the limit. names[k] points into buffer, so buffer must outlive names.
void savedFieldNames(SavedNames& buffer, const char* (&names)[kMaxStateFields]) {
  for (int k = 0; k < srow().fieldCount; ++k) {
    std::snprintf(buffer[k], sizeof buffer[k], "%s%s", kSavedNamePrefix, srow().fields[static_cast<size_t>(k)].name);
    names[k] = buffer[k];
  }
}

void cacheDataAsMxArray(mxArray* s, size_t element, int fieldNumber, const void* source, size_t length) {
  // The bytes are stored as a 1-by-length uint8 array; a length of 0 creates an empty array and
  // copies nothing.
  mxArray* a = mxCreateUninitNumericMatrix_800(1, length, mxUINT8_CLASS, mxREAL);
  if (length) std::memcpy(mxGetData_800(a), source, length);
  mxSetFieldByNumber_800(s, element, fieldNumber, a);
}

void restoreDataFromMxArray(void* destination, const mxArray* s, size_t element, int fieldNumber, size_t length) {
  // Does no checking of its own and relies on invalidDWork having accepted the value.
  if (length) std::memcpy(destination, mxGetData_800(mxGetFieldByNumber_800(s, element, fieldNumber)), length);
}

// A uint8 array of at least the given byte count.
bool holdsBytes(const mxArray* a, size_t bytes) {
  // With zero bytes a null data pointer is accepted.
  return a && mxGetClassID_800(a) == mxUINT8_CLASS && !mxIsComplex_800(a) && sdk::elementCount(a) >= bytes &&
         (bytes == 0 || mxGetData_800(a) != nullptr);
}

}  // namespace

void registerMethods(SimStruct* S) {
  slmrRegisterSystemInitializeMethod(S, mdlInitializeConditions);
  slmrRegisterSystemResetMethod(S, mdlReset);
}

void initializeSampleTimes(SimStruct* S) {
  // B3 gets three rates (0, 0.2 and an infinite constant rate), B2i gets an inherited rate of -1
  // plus the constant rate, and B2c gets 0 and 0.2; any other family leaves the arrays untouched.
  double* P = S->sampleTimes;
  double* O = S->offsetTimes;
  switch (family()) {
    case WrapperFamily::B3:
      P[0] = 0.0; O[0] = 0.0;
      P[1] = 0.2; O[1] = 0.0;
      P[2] = mxGetInf_800(); O[2] = 0.0;
      break;
    case WrapperFamily::B2i:
      P[0] = -1.0;
      P[1] = mxGetInf_800(); O[1] = 0.0;
      break;
    case WrapperFamily::B2c:
      P[0] = 0.0; O[0] = 0.0;
      P[1] = 0.2; O[1] = 0.0;
      break;
    default:
      break;
  }
}

void outputs(SimStruct* S, int tid) {
  const frame::PortSignals sig = frame::fetchSignals(S);
  if (!S->dwork0.data) return;
  RuntimeRecord r = record(S->dwork0.data);
  // The constant pass fills rtb through constantRate and then returns on the next line without
  // stepping.
  if (hasConstantRate() && tid == TID_CONSTANT_PASS) srow().constantRate(r.rtb());
  if (tid == TID_NONE || tid == TID_CONSTANT_PASS) return;
  // B3 steps only when baseRateGate passes.
  if (family() == WrapperFamily::B3 && !baseRateGate(S)) return;
  runStep(S, r, sig);
}

void periodicOutputUpdate(SimStruct* S, int tid) {
  const frame::PortSignals sig = frame::fetchSignals(S);
  // Only task 0 runs the step and update here.
  if (tid != 0 || !S->dwork0.data) return;
  RuntimeRecord r = record(S->dwork0.data);
  runStep(S, r, sig);
  updateStates(S, r);
}

void mdlUpdate(SimStruct* S, int) {
  if (S->dwork0.data) updateStates(S, record(S->dwork0.data));
}

void updateStates(SimStruct* S, const RuntimeRecord& r) {
  const StatefulRow& s = srow();
  if (!delaysMove(S, r)) return;
  // When the next value comes from an output port, only one double is written, into field 0;
  // otherwise each field copies its length from rtb at its nextOffset.
  if (s.nextFromOutput >= 0) {
    *field(r.rtdw(), 0) = *static_cast<const double*>(S->outputs[s.nextFromOutput].signal);
    return;
  }
  for (int k = 0; k < s.fieldCount; ++k)
    std::memcpy(field(r.rtdw(), k), r.rtb() + s.nextOffset[static_cast<size_t>(k)],
                sizeof(double) * static_cast<size_t>(s.fields[static_cast<size_t>(k)].length));
}

void initializeStates(double* rtdw) {
  const StatefulRow& s = srow();
  for (int k = 0; k < s.fieldCount; ++k) {
    double* f = field(rtdw, k);
    // Every element gets the field's initialValue, e.g. a field of length 3 with 0.5 becomes 0.5,
    // 0.5, 0.5.
    for (int i = 0; i < s.fields[static_cast<size_t>(k)].length; ++i) f[i] = s.fields[static_cast<size_t>(k)].initialValue;
  }
}

bool rateHitTest(SimStruct* R, int32_t k) {
  // A negative or out-of-range index, or a task id beyond the root's sample times, counts as a
  // hit; otherwise a hit needs a major step and a set sampleHits flag.
  if (k < 0) return true;
  if (k >= countOfParentOrSelf(R)) return true;
  int32_t t = R->taskIds[k];
  if (t >= sampleTimeCountOf(rootOf(R))) return true;
  return majorStep(R) && R->mdlInfo->sampleHits[t] != 0;
}

bool baseRateGate(SimStruct* S) {
  int n = countOfParentOrSelf(S);
  if (n <= 0) return true;
  int32_t t = S->taskIds[0];
  if (t >= sampleTimeCountOf(rootOf(S))) return true;
  if (majorStep(S) && S->mdlInfo->sampleHits[t] != 0) return true;
  // Also passes whenever timeStepKind is 0, hit or not, and fails only for other kinds with no
  // hit.
  return S->mdlInfo && S->mdlInfo->timeStepKind == 0;
}

double baseRateTime(const RuntimeRecord& r) {
  SimStruct* R = rootOf(r.head()->S);
  int32_t b = *r.baseTid();
  // Falls back to the first task's time when baseTid is out of range or maps to no sample time.
  if (b >= 0 && b < countOfParentOrSelf(R)) {
    int32_t t = R->taskIds[b];
    if (t < sampleTimeCountOf(rootOf(R))) return R->mdlInfo->taskTimes[t];
  }
  return R->mdlInfo->taskTimes[0];
}

void fillStaticMap(StaticMap& map) {
  const StatefulRow& s = srow();
  const int n = s.fieldCount;
  int dims = 0;
  int shapeLength[kMaxStateFields] = {};
  // Rows follow the 1-based signalMapOrder. Example: ordered lengths 1, 3, 1 give dimension rows 0
  // (1×1, shape 0) and 1 (3×1, shape 1, array index 2); the third state reuses row 0. The
  // logged-state list gets the 0-based field index.
  for (int k = 0; k < n; ++k) {
    const int fieldIndex = s.signalMapOrder[static_cast<size_t>(k)] - 1;
    const int len = s.fields[static_cast<size_t>(fieldIndex)].length;
    int d = 0;
    while (d < dims && shapeLength[d] != len) ++d;
    if (d == dims) {
      shapeLength[dims] = len;
      rtDimensionMap[dims] = CapiDimension{len > 1 ? 1 : 0, static_cast<uint32_t>(2 * dims), 2, {}};
      rtDimensionArray[2 * dims] = static_cast<uint32_t>(len);
      rtDimensionArray[2 * dims + 1] = 1;
      ++dims;
    }
    rtBlockStates[k] = CapiState{static_cast<uint32_t>(k), -1, kBlockPath, kStateName, kEmpty, 0, 0,
                                 static_cast<uint16_t>(d), 0, 0, 0, {}, -1, 0, {}};
    rt_LoggedStateIdxList[k] = fieldIndex;
  }
  // Terminator row after the n real rows.
  rtBlockStates[n] = CapiState{0, -1, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, {}, -1, 0, {}};
  rtSampleTimeMap[0] = CapiSampleTime{&rtcapiStoredFloats[0], &rtcapiStoredFloats[1],
                                      static_cast<int8_t>(rateGated() ? 1 : 0), 0, {}};
  map.states = rtBlockStates;
  map.numStates = static_cast<uint32_t>(n);
  map.dataTypeMap = rtDataTypeMap;
  map.dimensionMap = rtDimensionMap;
  map.dimensionArray = rtDimensionArray;
  map.sampleTimeMap = rtSampleTimeMap;
  map.loggedStateIdxList = rt_LoggedStateIdxList;
}

void initializeDataMaps(const RuntimeRecord& r) {
  const StatefulRow& s = srow();
  DataMapInfo& d = r.head()->dataMapInfo;
  for (int k = 0; k < s.fieldCount; ++k)
    r.dataAddress()[k] = field(r.rtdw(), s.signalMapOrder[static_cast<size_t>(k)] - 1);
  d.dataAddress = r.dataAddress();
  // Only the first variable-dimension slot is written.
  r.varDimsAddress()[0] = nullptr;
  d.varDimsAddress = r.varDimsAddress();
  for (int k = 0; k < s.fieldCount; ++k) r.loggingFunctions()[k] = nullptr;
  d.loggingFunctions = r.loggingFunctions();
}

void clearSignalsAndStates(const RuntimeRecord& r) {
  double* rtb = r.rtb();
  for (int i = 0; i < srow().rtbLength; ++i) rtb[i] = 0.0;
  double* rtdw = r.rtdw();
  for (int i = 0; i < srow().rtdwLength(); ++i) rtdw[i] = 0.0;
}

// The held copies, from the last field to the first.
void fillRawMemoryList(const RuntimeRecord& r, void* regions) {
  // Only rate-gated families keep held copies. The list runs backwards and is linked through next:
  // with two fields, list[0] holds field 1's held copy, list[1] holds field 0's, and its next is
  // null. Sizes are in bytes.
  if (!regions || !rateGated()) return;
  const StatefulRow& s = srow();
  auto* list = static_cast<RawMemoryRegion*>(regions);
  for (int i = 0; i < s.fieldCount; ++i) {
    const int k = s.fieldCount - 1 - i;
    list[i].size = static_cast<int32_t>(8 * s.fields[static_cast<size_t>(k)].length);
    list[i].address = r.rtb() + s.heldOffset + s.fieldOffset(k);
    list[i].next = i + 1 < s.fieldCount ? &list[i + 1] : nullptr;
  }
}

mxArray* getDWork(const RuntimeRecord& r) {
  const StatefulRow& s = srow();
  // With no block signals the first field is named NULL->rtb and left unset; the third field is
  // never set.
  const char* outerNames[3] = {s.rtbLength ? "rtb" : "NULL->rtb", "rtdw", "NULL->rtzce"};
  mxArray* outer = mxCreateStructMatrix_800(1, 1, 3, outerNames);
  if (s.rtbLength) cacheDataAsMxArray(outer, 0, 0, r.rtb(), 8 * static_cast<size_t>(s.rtbLength));
  SavedNames buffer;
  const char* names[kMaxStateFields] = {};
  savedFieldNames(buffer, names);
  mxArray* inner = mxCreateStructMatrix_800(1, 1, s.fieldCount, names);
  for (int k = 0; k < s.fieldCount; ++k)
    cacheDataAsMxArray(inner, 0, k, field(r.rtdw(), k), 8 * static_cast<size_t>(s.fields[static_cast<size_t>(k)].length));
  mxSetFieldByNumber_800(outer, 0, 1, inner);
  return outer;
}

// Returns the first problem found, checking the outer struct, then rtb only if the block has
// signals, then the inner struct and each state's byte count.
const char* invalidDWork(const mxArray* value) {
  const StatefulRow& s = srow();
  if (!value || mxGetClassID_800(value) != mxSTRUCT_CLASS || sdk::elementCount(value) < 1 ||
      mxGetNumberOfFields_800(value) < 2)
    return "mdlrefDW is not a structure with the fields rtb and rtdw";
  if (s.rtbLength && !holdsBytes(mxGetFieldByNumber_800(value, 0, 0), 8 * static_cast<size_t>(s.rtbLength)))
    return "mdlrefDW.rtb is not a uint8 array of the block's signal bytes";
  const mxArray* inner = mxGetFieldByNumber_800(value, 0, 1);
  if (!inner || mxGetClassID_800(inner) != mxSTRUCT_CLASS || sdk::elementCount(inner) < 1 ||
      mxGetNumberOfFields_800(inner) < s.fieldCount)
    return "mdlrefDW.rtdw is not a structure with one field per discrete state";
  for (int k = 0; k < s.fieldCount; ++k)
    if (!holdsBytes(mxGetFieldByNumber_800(inner, 0, k), 8 * static_cast<size_t>(s.fields[static_cast<size_t>(k)].length)))
      return "a discrete state in mdlrefDW.rtdw is not a uint8 array of its bytes";
  return nullptr;
}

void setDWork(const RuntimeRecord& r, const mxArray* value) {
  const StatefulRow& s = srow();
  // Assumes a value that invalidDWork accepted, since nothing here checks field shapes or sizes.
  if (s.rtbLength) restoreDataFromMxArray(r.rtb(), value, 0, 0, 8 * static_cast<size_t>(s.rtbLength));
  const mxArray* inner = mxGetFieldByNumber_800(value, 0, 1);
  for (int k = 0; k < s.fieldCount; ++k)
    restoreDataFromMxArray(field(r.rtdw(), k), inner, 0, k, 8 * static_cast<size_t>(s.fields[static_cast<size_t>(k)].length));
}

}  // namespace msp::stateful
