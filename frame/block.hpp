// A block as the frame sees it: its parameter row and its step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace msp {

enum class WrapperFamily { PI, PC, PIS, B3, B2i, B2c };

// A set of port indices, written as a list: Ports{0, 2}.
struct Ports {
  uint32_t mask = 0;
  bool given = false;
  constexpr Ports() = default;
  constexpr Ports(std::initializer_list<int> ports) : given(true) {
    for (int p : ports) mask |= 1u << p;
  }
  constexpr bool has(int port) const { return (mask >> port) & 1u; }
};

struct BlockRow {
  int inputCount = 0;
  int outputCount = 0;
  WrapperFamily family = WrapperFamily::PI;
  Ports stepInputs{};  // not given: every input
  int contextSystemCount = 3;
  int modelInfoEntryCount = 41;
  std::array<uint32_t, 4> simStateChecksum{};
  std::array<uint32_t, 4> capiChecksum{};
  Ports portExceptions{};           // outputs registered apart from the template
  uint8_t exceptionBits8to9 = 2;    // their attribute bits 8-9
  uint8_t exceptionOptions = 3;     // their optimisation options (bits 0-1)

  constexpr bool readsInput(int port) const { return !stepInputs.given || stepInputs.has(port); }
  constexpr int stepInputCount() const {
    int n = 0;
    for (int i = 0; i < inputCount; ++i) n += readsInput(i) ? 1 : 0;
    return n;
  }
};

// The fixed traits of each wrapper family.
struct FamilyTraits {
  bool portSampleTimeInherited;  // -1.0 with no offset, else 0.0 with offset 0.0
  int word31Bits11to12;
  uint32_t blockOptions;
  bool periodicOutputUpdate;
  bool setWord31Bit9;
  bool contextTidsFromBase;  // entries 1..N-1 of contextTids hold baseTid
  int sampleTimeCount;       // sizing word 6
  bool outputBit12;
  bool stateful;
};

constexpr FamilyTraits familyTraits(WrapperFamily f) {
  switch (f) {
    case WrapperFamily::PI: return {true, 1, 0x64000022u, false, false, false, -1, false, false};
    case WrapperFamily::PC: return {false, 2, 0x60000022u, true, true, true, -1, false, false};
    case WrapperFamily::PIS: return {true, 1, 0x64000022u, false, false, false, -1, false, true};
    case WrapperFamily::B3: return {false, 2, 0x68000822u, true, true, true, 3, true, true};
    case WrapperFamily::B2i: return {true, 1, 0x6c000822u, false, false, false, 2, false, true};
    case WrapperFamily::B2c: return {false, 2, 0x60000822u, true, true, true, 2, true, true};
  }
  return {};
}

constexpr const char* familyName(WrapperFamily f) {
  switch (f) {
    case WrapperFamily::PI: return "PI";
    case WrapperFamily::PC: return "PC";
    case WrapperFamily::PIS: return "PIS";
    case WrapperFamily::B3: return "B3";
    case WrapperFamily::B2i: return "B2i";
    case WrapperFamily::B2c: return "B2c";
  }
  return "";
}

constexpr int kMaxPorts = 16;

// Calls a step with the fetched signal pointers.
using StepInvoker = void (*)(const double* const* in, double* const* out);

// Counts the input (const double*) and output (double*) parameters of a step.
template <typename F>
struct StepSignature;
template <typename... A>
struct StepSignature<void (*)(A...)> {
  static constexpr int inputs = (0 + ... + (std::is_same_v<A, const double*> ? 1 : 0));
  static constexpr int outputs = (0 + ... + (std::is_same_v<A, double*> ? 1 : 0));
};

template <auto Fn, std::size_t... I, std::size_t... O>
inline void callStep(const double* const* in, double* const* out, std::index_sequence<I...>,
                     std::index_sequence<O...>) {
  Fn(in[I]..., out[O]...);
}

template <auto Fn>
void invokeStep(const double* const* in, double* const* out) {
  using Sig = StepSignature<decltype(Fn)>;
  callStep<Fn>(in, out, std::make_index_sequence<Sig::inputs>{}, std::make_index_sequence<Sig::outputs>{});
}

struct StatefulRow;     // frame/stateful/stateful.hpp
struct RecordLayout;    // frame/record.hpp
struct ModelInfoEntry;  // frame/record.hpp

// Constant data of the deliverable, made by the entry unit at compile time.
struct BlockDefinition {
  const char* name;      // "Istrane"
  const char* sfcnName;  // "Istrane_msp"
  BlockRow row;
  StepInvoker step;
  const StatefulRow* stateful;
  const RecordLayout* layout;
  const ModelInfoEntry* modelInfo;  // the identifier table, modelInfoEntryCount entries
};

// Defined by each plug-in's entry unit.
const BlockDefinition& thisBlock();

}  // namespace msp
