// The records a block exchanges with the host: its runtime record and the
// signal-mapping data the host reads through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/block.hpp"
#include "host/simstruct.hpp"

namespace msp {

// A fixed 88-byte layout pinned by the asserts below, with systemRanMap at byte 56 and
// loggingFunctions at 80, so reordering or resizing a field moves what lies at those offsets.
// initializeDataMaps points dataAddress, varDimsAddress and loggingFunctions at arrays inside the
// same model data record.
struct DataMapInfo {
  uint8_t version;
  uint8_t pad0[7];
  const void* staticMap;
  void* reserved3;
  void* reserved4;
  void** dataAddress;
  void* reserved6;
  int32_t reserved7;
  int32_t reserved8;
  const void* systemRanMap;
  void** varDimsAddress;
  uint8_t reserved11[8];
  void** loggingFunctions;
};
static_assert(sizeof(DataMapInfo) == 88);
static_assert(offsetof(DataMapInfo, systemRanMap) == 56);
static_assert(offsetof(DataMapInfo, loggingFunctions) == 80);

struct SystemRanMap {
  void** systemRan;
  int32_t* contextTids;
  int32_t* baseTid;
};
static_assert(sizeof(SystemRanMap) == 24);

// Fixed head of every runtime record; the arrays that follow depend on the block.
struct RuntimeHead {
  // S (8 bytes), the 88-byte data map info and the 24-byte system-ran map add up to the 120
  // asserted below; recordLayout uses sizeof(RuntimeHead) to place whatever follows the head.
  SimStruct* S;
  DataMapInfo dataMapInfo;
  SystemRanMap systemRanMap;
};
static_assert(sizeof(RuntimeHead) == 120);

// Where each part of a block's model data record lies, in bytes from its start.
struct RecordLayout {
  // Filled by recordLayout. Example: a stateless block with one context system gets rtctx 0,
  // systemRan 120, contextTids 128, baseTid alignTo8(132) = 136 and size 144. Only delayTid and
  // constantTid use 0 for absent, which works because they always lie after the head when set.
  size_t rtb = 0;
  size_t rtdw = 0;
  size_t rtctx = 0;
  size_t dataAddress = 0;     // stateful only
  size_t varDimsAddress = 0;  // stateful only
  size_t loggingFunctions = 0;
  size_t systemRan = 0;
  size_t contextTids = 0;
  size_t baseTid = 0;
  size_t delayTid = 0;     // 0 when the family has none
  size_t constantTid = 0;  // 0 when the family has none
  size_t size = 0;
};

// Rounds up to a multiple of 8: 132 gives 136, and 136 stays 136.
constexpr size_t alignTo8(size_t n) { return (n + 7) / 8 * 8; }

// The runtime record seen through its layout.
struct RuntimeRecord {
  // Each accessor adds one layout offset to base with no bounds check; rtb, rtdw and the
  // address-map accessors are meaningful only under a stateful layout.
  unsigned char* base;  // start of the model data record
  const RecordLayout* layout;

  double* rtb() const { return reinterpret_cast<double*>(base + layout->rtb); }
  double* rtdw() const { return reinterpret_cast<double*>(base + layout->rtdw); }
  RuntimeHead* head() const { return reinterpret_cast<RuntimeHead*>(base + layout->rtctx); }
  void** systemRan() const { return reinterpret_cast<void**>(base + layout->systemRan); }
  int32_t* contextTids() const { return reinterpret_cast<int32_t*>(base + layout->contextTids); }
  int32_t* baseTid() const { return reinterpret_cast<int32_t*>(base + layout->baseTid); }
  // Null when the family has no such rate, so callers check the family before dereferencing.
  int32_t* delayTid() const { return layout->delayTid ? reinterpret_cast<int32_t*>(base + layout->delayTid) : nullptr; }
  int32_t* constantTid() const {
    return layout->constantTid ? reinterpret_cast<int32_t*>(base + layout->constantTid) : nullptr;
  }
  void** dataAddress() const { return reinterpret_cast<void**>(base + layout->dataAddress); }
  void** varDimsAddress() const { return reinterpret_cast<void**>(base + layout->varDimsAddress); }
  void** loggingFunctions() const { return reinterpret_cast<void**>(base + layout->loggingFunctions); }
};

// Signal-mapping tables of the static map.
struct CapiBlockSignal {
  uint8_t bytes[48];
};
// fillStaticMap sets addrMapIndex to the row's position, dimIndex to a dimension-map row, and the
// path and name; a row with null names ends the table.
struct CapiState {
  uint32_t addrMapIndex;
  int32_t reserved1;
  const char* blockPath;
  const char* stateName;
  const char* reserved2;
  uint16_t reserved3;
  uint16_t reserved4;
  uint16_t dimIndex;
  uint16_t reserved5;
  uint8_t reserved6;
  uint8_t reserved7;
  uint8_t pad[2];
  int32_t reserved8;
  uint32_t reserved9;
  uint8_t pad2[4];
};
static_assert(sizeof(CapiState) == 56);
struct CapiDataType {
  const char* name;
  const char* typeName;
  uint16_t reserved1;
  uint16_t reserved2;
  uint16_t size;
  uint8_t zeros[10];
};
static_assert(sizeof(CapiDataType) == 32);
// arrayIndex is where this entry's sizes start in the dimension array; fillStaticMap always gives
// two, the length and 1.
struct CapiDimension {
  int32_t shape;
  uint32_t arrayIndex;
  uint8_t numDims;
  uint8_t zeros[7];
};
static_assert(sizeof(CapiDimension) == 16);
struct CapiSampleTime {
  const double* period;
  const double* offset;
  int8_t tid;
  uint8_t zero;
  uint8_t zeros[6];
};
static_assert(sizeof(CapiSampleTime) == 24);
struct CapiFixPt {
  const void* p1;
  const void* p2;
  int32_t kind;
  uint8_t zeros[20];
};
struct CapiElement {
  uint8_t zeros[24];
};
struct LoggingMetaInfo {
  const char* empty;
  uint8_t zeros[24];
};
struct StaticInfoLogging {
  int32_t contextSystemCount;
  uint8_t pad[4];
  const int32_t* contextSystems;
  const LoggingMetaInfo* metaInfo;
  uint8_t zeros[16];
};

// The offsets of the later fields are pinned below; for a stateful block fillStaticMap fills the
// state, type, dimension, sample-time and logged-state pointers.
struct StaticMap {
  const void* blockSignals;
  uint32_t numBlockSignals;
  uint32_t pad0;
  const void* rootInputs;
  uint32_t numRootInputs;
  uint32_t pad1;
  const void* rootOutputs;
  uint32_t numRootOutputs;
  uint32_t pad2;
  const void* blockParameters;
  uint32_t numBlockParameters;
  uint32_t pad3;
  const void* modelParameters;
  uint32_t numModelParameters;
  uint32_t pad4;
  const CapiState* states;
  uint32_t numStates;
  uint32_t pad5;
  const CapiDataType* dataTypeMap;
  const CapiDimension* dimensionMap;
  const CapiFixPt* fixPtMap;
  const CapiElement* elementMap;
  const CapiSampleTime* sampleTimeMap;
  const uint32_t* dimensionArray;
  const char* targetType;
  uint32_t checksum[4];
  const StaticInfoLogging* loggingInfo;
  void* reserved;
  int32_t flag;
  uint32_t pad6;
  const int32_t* loggedStateIdxList;
  uint8_t reserved2[24];
};
static_assert(sizeof(StaticMap) == 224);
static_assert(offsetof(StaticMap, targetType) == 144);
static_assert(offsetof(StaticMap, checksum) == 152);
static_assert(offsetof(StaticMap, loggingInfo) == 168);
static_assert(offsetof(StaticMap, flag) == 184);
static_assert(offsetof(StaticMap, loggedStateIdxList) == 192);

// identifier and blockName point into one text block built at compile time; blockName is null for
// entries that carry no block name.
struct ModelInfoEntry {
  const char* identifier;
  int32_t kind;
  uint32_t pad0;
  int32_t value;
  uint32_t pad1;
  const char* blockName;
};
static_assert(sizeof(ModelInfoEntry) == 32);

}  // namespace msp
