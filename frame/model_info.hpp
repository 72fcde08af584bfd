// The identifier table a block registers with the host, built at compile time:
// one text block holding every identifier, and the entries pointing into it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "frame/record.hpp"

namespace msp::modelinfo {

// The functions named by the kind-20 group, "mr_<block>_<name>".
inline constexpr const char* kFunctions[12] = {
    "GetDWork", "SetDWork", "RegisterSimStateChecksum", "GetSimStateDisallowedBlocks", "cacheDataAsMxArray",
    "restoreDataFromMxArray", "cacheBitFieldToMxArray", "restoreBitFieldFromMxArray",
    "cacheDataToMxArrayWithOffset", "restoreDataFromMxArrayWithOffset", "cacheBitFieldToCellArrayWithOffset",
    "restoreBitFieldFromCellArrayWithOffset"};
constexpr int kFixedEntries = 15;    // the first entry, the function group and the two file names
constexpr int kMaxLeadingIds = 27;   // kind-17 entries ahead of the function group

// One entry: its identifier is head + block + tail + number (number < 0: none).
struct Row {
  int kind;
  int value;
  bool named;  // carries the block name
  const char* head;
  const char* tail;
  int number;
};

constexpr size_t length(const char* s) { return std::char_traits<char>::length(s); }
constexpr size_t digits(int k) {
  size_t n = 1;
  while (k >= 10) k /= 10, ++n;
  return n;
}

// Calls f(row) for every entry, in table order.
template <typename F>
constexpr void forEachRow(int count, F&& f) {
  const int leading = count - kFixedEntries < kMaxLeadingIds ? count - kFixedEntries : kMaxLeadingIds;
  f(Row{16, -1, true, "", "_MdlInfo", -1});
  f(Row{17, 0, false, "", "", -1});  // the block's own name
  for (int k = 1; k < leading; ++k) f(Row{17, -1, true, "", "_id", k});
  for (const char* fn : kFunctions) f(Row{20, -1, true, "mr_", fn, -1});
  for (int k = 0; k < count - kFixedEntries - leading; ++k) f(Row{17, -1, true, "", "_sym", k});
  f(Row{13, -1, false, "", ".h", -1});
  f(Row{13, -1, true, "", ".c", -1});
}

// The kind-20 tails carry their own separator.
constexpr const char* separator(const Row& r) { return r.kind == 20 ? "_" : ""; }

constexpr size_t identifierLength(const Row& r, size_t blockLength) {
  return length(r.head) + blockLength + length(separator(r)) + length(r.tail) + (r.number >= 0 ? digits(r.number) : 0);
}

// Bytes of the text block: every identifier and the block name, each with its terminator.
constexpr size_t textSize(const char* block, int count) {
  const size_t b = length(block);
  size_t n = b + 1;
  forEachRow(count, [&](const Row& r) { n += identifierLength(r, b) + 1; });
  return n;
}

template <size_t Size>
struct Text {
  char chars[Size];
};

template <size_t Size>
constexpr Text<Size> text(const char* block, int count) {
  Text<Size> t{};
  size_t at = 0;
  auto put = [&](const char* s) {
    for (size_t i = 0; s[i]; ++i) t.chars[at++] = s[i];
  };
  put(block);
  ++at;
  forEachRow(count, [&](const Row& r) {
    put(r.head);
    put(block);
    put(separator(r));
    put(r.tail);
    if (r.number >= 0) {
      char d[4] = {};
      size_t n = digits(r.number);
      for (int v = r.number, i = static_cast<int>(n) - 1; i >= 0; --i, v /= 10) d[i] = static_cast<char>('0' + v % 10);
      put(d);
    }
    ++at;
  });
  return t;
}

// The entries, pointing into a text block of static storage.
template <int Count, size_t Size>
constexpr std::array<ModelInfoEntry, Count> entries(const Text<Size>& t, const char* block) {
  std::array<ModelInfoEntry, Count> e{};
  const size_t b = length(block);
  const char* blockName = &t.chars[0];
  size_t at = b + 1;
  int k = 0;
  forEachRow(Count, [&](const Row& r) {
    e[static_cast<size_t>(k++)] = ModelInfoEntry{&t.chars[at], r.kind, 0, r.value, 0, r.named ? blockName : nullptr};
    at += identifierLength(r, b) + 1;
  });
  return e;
}

}  // namespace msp::modelinfo
