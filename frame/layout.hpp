// Where each part of a block's model data record lies, worked out at compile time
// from the block's rows so that the frame keeps no lazily built tables.
#pragma once

#include <cstddef>

#include "frame/block.hpp"
#include "frame/record.hpp"
#include "frame/stateful/stateful.hpp"

namespace msp {

// Stateless blocks hold the runtime record alone; stateful blocks put their block
// signals and discrete states in front of it and their address maps behind its head.
constexpr RecordLayout recordLayout(const BlockRow& row, const StatefulRow* s) {
  const size_t N = static_cast<size_t>(row.contextSystemCount);
  RecordLayout L;
  if (!s) {
    L.rtctx = 0;
    L.systemRan = sizeof(RuntimeHead);
    L.contextTids = L.systemRan + 8 * N;
    L.baseTid = alignTo8(L.contextTids + 4 * N);
    L.size = L.baseTid + 8;
    return L;
  }
  const size_t n = static_cast<size_t>(s->fieldCount);
  L.rtb = 0;
  L.rtdw = 8 * static_cast<size_t>(s->rtbLength);
  L.rtctx = L.rtdw + 8 * static_cast<size_t>(s->rtdwLength());
  L.dataAddress = L.rtctx + sizeof(RuntimeHead);
  L.varDimsAddress = L.dataAddress + 8 * n;
  L.loggingFunctions = L.varDimsAddress + 8 * n;
  L.systemRan = L.loggingFunctions + 8 * n;
  L.contextTids = L.systemRan + 8 * N;
  size_t words = L.contextTids + 4 * N;
  L.baseTid = words;
  words += 4;
  const WrapperFamily f = row.family;
  if (f == WrapperFamily::B3 || f == WrapperFamily::B2c) {
    L.delayTid = words;
    words += 4;
  }
  if (f == WrapperFamily::B3 || f == WrapperFamily::B2i) {
    L.constantTid = words;
    words += 4;
  }
  L.size = alignTo8(words);
  return L;
}

}  // namespace msp
