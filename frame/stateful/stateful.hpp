// The extension of the frame for blocks with discrete states of their own.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "frame/block.hpp"
#include "frame/record.hpp"
#include "host/platform.hpp"

namespace msp {

constexpr int kMaxStateFields = 10;
constexpr char kSavedNamePrefix[] = "mdlrefDW->rtdw.";  // a field's name in a saved state
constexpr int kMaxSavedNameLength = 63;

struct DStateField {
  const char* name = nullptr;  // saved as "mdlrefDW->rtdw.<name>"
  int length = 1;              // doubles
  double initialValue = 0.0;
};

// What a stateful step receives from the frame. The held copies of a
// rate-gated block are already loaded when the step runs.
struct StatefulCall {
  const double* const* in;  // the stepInputs, in port order
  double* const* out;       // every output, in port order
  double* rtb;              // block signals (null when the block has none)
  double* rtdw;             // discrete states
  double baseRateTime;      // current time of the block's base rate
};
using StatefulStep = void (*)(const StatefulCall&);

// The stateful parameter row of a block.
struct StatefulRow {
  std::array<DStateField, kMaxStateFields> fields{};  // rtdw order
  int fieldCount = 0;
  int rtbLength = 0;
  int heldOffset = -1;                               // rtb index of the held copies (rate-gated families)
  std::array<int, kMaxStateFields> nextOffset{};     // rtb index of each field's next value
  int nextFromOutput = -1;                           // output port carrying the one field's next value
  std::array<int, kMaxStateFields> signalMapOrder{}; // field numbers from 1
  StatefulStep step = nullptr;
  void (*constantRate)(double* rtb) = nullptr;       // the constant-rate function, where the family has one

  constexpr int rtdwLength() const {
    int n = 0;
    for (int k = 0; k < fieldCount; ++k) n += fields[static_cast<size_t>(k)].length;
    return n;
  }
  constexpr int fieldOffset(int k) const {  // k from 0, rtdw order
    int n = 0;
    for (int i = 0; i < k; ++i) n += fields[static_cast<size_t>(i)].length;
    return n;
  }
  // Whether every field's saved name fits the frame's name buffer.
  constexpr bool savedNamesFit() const {
    for (int k = 0; k < fieldCount; ++k)
      if (sizeof kSavedNamePrefix - 1 + std::char_traits<char>::length(fields[static_cast<size_t>(k)].name) >
          static_cast<size_t>(kMaxSavedNameLength))
        return false;
    return true;
  }
};

}  // namespace msp

namespace msp::stateful {

void registerMethods(SimStruct* S);
void initializeSampleTimes(SimStruct* S);
void outputs(SimStruct* S, int tid);
void periodicOutputUpdate(SimStruct* S, int tid);
void mdlUpdate(SimStruct* S, int tid);
void fillStaticMap(StaticMap& map);
void initializeDataMaps(const RuntimeRecord& r);
void clearSignalsAndStates(const RuntimeRecord& r);
void fillRawMemoryList(const RuntimeRecord& r, void* regions);
mxArray* getDWork(const RuntimeRecord& r);
// Why a saved record cannot be restored into this block, or null when it can.
const char* invalidDWork(const mxArray* value);
void setDWork(const RuntimeRecord& r, const mxArray* value);

// The record's own operations, behind the per-block names.
void updateStates(SimStruct* S, const RuntimeRecord& r);
void initializeStates(double* rtdw);
bool rateHitTest(SimStruct* R, int32_t k);
double baseRateTime(const RuntimeRecord& r);
bool baseRateGate(SimStruct* S);

}  // namespace msp::stateful
