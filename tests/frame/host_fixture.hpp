// Small helpers for driving plug-ins in the frame tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/record.hpp"
#include "host/engine.hpp"

namespace testhost {

using msp::host::HostCallRecord;
using msp::host::HostScript;
using msp::host::Plugin;

// Collects the recorded calls of kind "hostCall" with the given code, in the order they were
// recorded; empty when none match.
inline std::vector<HostCallRecord> callsOf(const Plugin& p, int code) {
  std::vector<HostCallRecord> out;
  for (const auto& c : p.calls())
    if (c.kind == "hostCall" && c.code == code) out.push_back(c);
  return out;
}

// True once at least one host call with this code was recorded.
inline bool sent(const Plugin& p, int code) { return !callsOf(p, code).empty(); }

inline std::vector<HostCallRecord> events(const Plugin& p) {
  std::vector<HostCallRecord> out;
  for (const auto& c : p.calls())
    if (c.kind == "event") out.push_back(c);
  return out;
}

// The arg of the first recorded "dataTypeSize" call, the record size the plug-in asked for; -1
// when none was recorded.
inline int registeredRecordSize(const Plugin& p) {
  for (const auto& c : p.calls())
    if (c.kind == "dataTypeSize") return c.arg;
  return -1;
}

inline const msp::StaticMap* staticMapOf(const Plugin& p) {
  // A null data map yields null rather than being read through.
  auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  return info ? static_cast<const msp::StaticMap*>(info->staticMap) : nullptr;
}

// Bytes of one field of a saved "mdlrefDW" structure.
inline std::vector<unsigned char> bytesOf(const mxArray* a) {
  // A missing field array gives no bytes.
  if (!a) return {};
  auto* d = static_cast<const unsigned char*>(mxGetData_800(a));
  // Byte count is element count times element size, e.g. a 1 x 16 uint8 array gives 16 bytes.
  return std::vector<unsigned char>(d, d + mxGetNumberOfElements_800(a) * mxGetElementSize_800(a));
}

// Copies count bytes starting at offset from; from + count must lie within the plug-in's record.
inline std::vector<unsigned char> recordBytes(const Plugin& p, size_t from, size_t count) {
  auto* b = static_cast<const unsigned char*>(p.record());
  return std::vector<unsigned char>(b + from, b + from + count);
}

}  // namespace testhost
