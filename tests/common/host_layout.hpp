// The records a plug-in hands the host, field by field at the byte positions the
// host reads them (8-byte pointers), written here as numbers. The stand-in host is
// built from the plug-ins' own headers, so only numbers written in a test can show
// a field that moved; the tests read the plug-ins' bytes at these positions.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/record.hpp"
#include "host/simstruct.hpp"

namespace testlayout {

// One field: where the host reads it, and where our struct of the record puts it.
struct Field {
  const char* record;
  const char* name;
  size_t offset, size;          // as the host reads it
  size_t codeOffset, codeSize;  // as the plug-ins lay it down
};

// A whole record; its size is the stride of a table of such records.
struct Record {
  const char* name;
  size_t size;
  size_t codeSize;
};

#define MSP_FIELD(T, f, off, sz) \
  Field { #T, #f, off, sz, offsetof(T, f), sizeof(std::declval<T&>().f) }
#define MSP_RECORD(T, sz) \
  Record { #T, sz, sizeof(T) }

using namespace msp;

inline const std::vector<Record>& records() {
  static const std::vector<Record> r = {
      MSP_RECORD(DataMapInfo, 88),    MSP_RECORD(SystemRanMap, 24),       MSP_RECORD(RuntimeHead, 120),
      MSP_RECORD(StaticMap, 224),     MSP_RECORD(CapiState, 56),          MSP_RECORD(CapiDataType, 32),
      MSP_RECORD(CapiDimension, 16),  MSP_RECORD(CapiSampleTime, 24),     MSP_RECORD(CapiFixPt, 40),
      MSP_RECORD(CapiElement, 24),    MSP_RECORD(CapiBlockSignal, 48),    MSP_RECORD(LoggingMetaInfo, 32),
      MSP_RECORD(StaticInfoLogging, 40), MSP_RECORD(ModelInfoEntry, 32),  MSP_RECORD(ModelInfoRegistration, 24),
      MSP_RECORD(UnitRegistration, 16),  MSP_RECORD(RawMemoryRegion, 24),
  };
  return r;
}

inline const std::vector<Field>& fields() {
  static const std::vector<Field> f = {
      // The mapping information of an instance, inside its runtime record.
      MSP_FIELD(DataMapInfo, version, 0, 1),
      MSP_FIELD(DataMapInfo, pad0, 1, 7),
      MSP_FIELD(DataMapInfo, staticMap, 8, 8),
      MSP_FIELD(DataMapInfo, reserved3, 16, 8),
      MSP_FIELD(DataMapInfo, reserved4, 24, 8),
      MSP_FIELD(DataMapInfo, dataAddress, 32, 8),
      MSP_FIELD(DataMapInfo, reserved6, 40, 8),
      MSP_FIELD(DataMapInfo, reserved7, 48, 4),
      MSP_FIELD(DataMapInfo, reserved8, 52, 4),
      MSP_FIELD(DataMapInfo, systemRanMap, 56, 8),
      MSP_FIELD(DataMapInfo, varDimsAddress, 64, 8),
      MSP_FIELD(DataMapInfo, reserved11, 72, 8),
      MSP_FIELD(DataMapInfo, loggingFunctions, 80, 8),
      MSP_FIELD(SystemRanMap, systemRan, 0, 8),
      MSP_FIELD(SystemRanMap, contextTids, 8, 8),
      MSP_FIELD(SystemRanMap, baseTid, 16, 8),
      MSP_FIELD(RuntimeHead, S, 0, 8),
      MSP_FIELD(RuntimeHead, dataMapInfo, 8, 88),
      MSP_FIELD(RuntimeHead, systemRanMap, 96, 24),
      // The static signal map and the tables it points to.
      MSP_FIELD(StaticMap, blockSignals, 0, 8),
      MSP_FIELD(StaticMap, numBlockSignals, 8, 4),
      MSP_FIELD(StaticMap, pad0, 12, 4),
      MSP_FIELD(StaticMap, rootInputs, 16, 8),
      MSP_FIELD(StaticMap, numRootInputs, 24, 4),
      MSP_FIELD(StaticMap, pad1, 28, 4),
      MSP_FIELD(StaticMap, rootOutputs, 32, 8),
      MSP_FIELD(StaticMap, numRootOutputs, 40, 4),
      MSP_FIELD(StaticMap, pad2, 44, 4),
      MSP_FIELD(StaticMap, blockParameters, 48, 8),
      MSP_FIELD(StaticMap, numBlockParameters, 56, 4),
      MSP_FIELD(StaticMap, pad3, 60, 4),
      MSP_FIELD(StaticMap, modelParameters, 64, 8),
      MSP_FIELD(StaticMap, numModelParameters, 72, 4),
      MSP_FIELD(StaticMap, pad4, 76, 4),
      MSP_FIELD(StaticMap, states, 80, 8),
      MSP_FIELD(StaticMap, numStates, 88, 4),
      MSP_FIELD(StaticMap, pad5, 92, 4),
      MSP_FIELD(StaticMap, dataTypeMap, 96, 8),
      MSP_FIELD(StaticMap, dimensionMap, 104, 8),
      MSP_FIELD(StaticMap, fixPtMap, 112, 8),
      MSP_FIELD(StaticMap, elementMap, 120, 8),
      MSP_FIELD(StaticMap, sampleTimeMap, 128, 8),
      MSP_FIELD(StaticMap, dimensionArray, 136, 8),
      MSP_FIELD(StaticMap, targetType, 144, 8),
      MSP_FIELD(StaticMap, checksum, 152, 16),
      MSP_FIELD(StaticMap, loggingInfo, 168, 8),
      MSP_FIELD(StaticMap, reserved, 176, 8),
      MSP_FIELD(StaticMap, flag, 184, 4),
      MSP_FIELD(StaticMap, pad6, 188, 4),
      MSP_FIELD(StaticMap, loggedStateIdxList, 192, 8),
      MSP_FIELD(StaticMap, reserved2, 200, 24),
      MSP_FIELD(CapiState, addrMapIndex, 0, 4),
      MSP_FIELD(CapiState, reserved1, 4, 4),
      MSP_FIELD(CapiState, blockPath, 8, 8),
      MSP_FIELD(CapiState, stateName, 16, 8),
      MSP_FIELD(CapiState, reserved2, 24, 8),
      MSP_FIELD(CapiState, reserved3, 32, 2),
      MSP_FIELD(CapiState, reserved4, 34, 2),
      MSP_FIELD(CapiState, dimIndex, 36, 2),
      MSP_FIELD(CapiState, reserved5, 38, 2),
      MSP_FIELD(CapiState, reserved6, 40, 1),
      MSP_FIELD(CapiState, reserved7, 41, 1),
      MSP_FIELD(CapiState, pad, 42, 2),
      MSP_FIELD(CapiState, reserved8, 44, 4),
      MSP_FIELD(CapiState, reserved9, 48, 4),
      MSP_FIELD(CapiState, pad2, 52, 4),
      MSP_FIELD(CapiDataType, name, 0, 8),
      MSP_FIELD(CapiDataType, typeName, 8, 8),
      MSP_FIELD(CapiDataType, reserved1, 16, 2),
      MSP_FIELD(CapiDataType, reserved2, 18, 2),
      MSP_FIELD(CapiDataType, size, 20, 2),
      MSP_FIELD(CapiDataType, zeros, 22, 10),
      MSP_FIELD(CapiDimension, shape, 0, 4),
      MSP_FIELD(CapiDimension, arrayIndex, 4, 4),
      MSP_FIELD(CapiDimension, numDims, 8, 1),
      MSP_FIELD(CapiDimension, zeros, 9, 7),
      MSP_FIELD(CapiSampleTime, period, 0, 8),
      MSP_FIELD(CapiSampleTime, offset, 8, 8),
      MSP_FIELD(CapiSampleTime, tid, 16, 1),
      MSP_FIELD(CapiSampleTime, zero, 17, 1),
      MSP_FIELD(CapiSampleTime, zeros, 18, 6),
      MSP_FIELD(CapiFixPt, p1, 0, 8),
      MSP_FIELD(CapiFixPt, p2, 8, 8),
      MSP_FIELD(CapiFixPt, kind, 16, 4),
      MSP_FIELD(CapiFixPt, zeros, 20, 20),
      MSP_FIELD(CapiElement, zeros, 0, 24),
      MSP_FIELD(CapiBlockSignal, bytes, 0, 48),
      MSP_FIELD(LoggingMetaInfo, empty, 0, 8),
      MSP_FIELD(LoggingMetaInfo, zeros, 8, 24),
      MSP_FIELD(StaticInfoLogging, contextSystemCount, 0, 4),
      MSP_FIELD(StaticInfoLogging, pad, 4, 4),
      MSP_FIELD(StaticInfoLogging, contextSystems, 8, 8),
      MSP_FIELD(StaticInfoLogging, metaInfo, 16, 8),
      MSP_FIELD(StaticInfoLogging, zeros, 24, 16),
      // The identifier table and the records handed over with host calls.
      MSP_FIELD(ModelInfoEntry, identifier, 0, 8),
      MSP_FIELD(ModelInfoEntry, kind, 8, 4),
      MSP_FIELD(ModelInfoEntry, pad0, 12, 4),
      MSP_FIELD(ModelInfoEntry, value, 16, 4),
      MSP_FIELD(ModelInfoEntry, pad1, 20, 4),
      MSP_FIELD(ModelInfoEntry, blockName, 24, 8),
      MSP_FIELD(ModelInfoRegistration, blockName, 0, 8),
      MSP_FIELD(ModelInfoRegistration, table, 8, 8),
      MSP_FIELD(ModelInfoRegistration, count, 16, 4),
      MSP_FIELD(UnitRegistration, expression, 0, 8),
      MSP_FIELD(UnitRegistration, id, 8, 8),
      MSP_FIELD(RawMemoryRegion, size, 0, 4),
      MSP_FIELD(RawMemoryRegion, pad, 4, 4),
      MSP_FIELD(RawMemoryRegion, address, 8, 8),
      MSP_FIELD(RawMemoryRegion, next, 16, 8),
  };
  return f;
}

#undef MSP_FIELD
#undef MSP_RECORD

// The host's position of a field, and its width.
inline const Field& field(const std::string& record, const std::string& name) {
  for (const Field& f : fields())
    if (record == f.record && name == f.name) return f;
  ADD_FAILURE() << "no field " << record << "." << name << " in the layout table";
  static const Field none{"", "", 0, 0, 0, 0};
  return none;
}
inline size_t at(const std::string& record, const std::string& name) { return field(record, name).offset; }
inline size_t sizeOf(const std::string& record) {
  for (const Record& r : records())
    if (record == r.name) return r.size;
  ADD_FAILURE() << "no record " << record << " in the layout table";
  return 0;
}

// A value of a field read from the bytes at its position.
template <class T>
T read(const void* record, size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
  return v;
}
template <class T>
T read(const void* record, const std::string& type, const std::string& name) {
  const Field& f = field(type, name);
  EXPECT_EQ(f.size, sizeof(T)) << type << "." << name << " read with another width";
  return read<T>(record, f.offset);
}
inline const void* pointer(const void* record, const std::string& type, const std::string& name) {
  return read<const void*>(record, type, name);
}

// The bytes a record must hold: zero (or a fill) but for the fields put in.
class Image {
 public:
  explicit Image(std::string record, unsigned char fill = 0) : record_(std::move(record)), bytes_(sizeOf(record_), fill) {}
  template <class T>
  Image& put(const std::string& name, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const Field& f = field(record_, name);
    EXPECT_EQ(f.size, sizeof(T)) << record_ << "." << name << " written with another width";
    if (f.offset + sizeof(T) <= bytes_.size()) std::memcpy(bytes_.data() + f.offset, &value, sizeof(T));
    return *this;
  }
  // Compares every byte of the record at p; a difference names its field.
  void expectAt(const void* p, const std::string& what) const {
    auto* a = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < bytes_.size(); ++i) {
      if (a[i] == bytes_[i]) continue;
      std::string in = "padding";
      for (const Field& f : fields())
        if (record_ == f.record && i >= f.offset && i < f.offset + f.size) in = f.name;
      ADD_FAILURE() << what << ": byte " << i << " (" << record_ << "." << in << ") is " << int{a[i]}
                    << ", expected " << int{bytes_[i]};
      return;
    }
  }

 private:
  std::string record_;
  std::vector<unsigned char> bytes_;
};

}  // namespace testlayout
