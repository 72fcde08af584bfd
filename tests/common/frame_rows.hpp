// The parameter row each block presents to the host through the frame: its ports, its
// wrapper family, the inputs its step reads, its context systems, the entries of its
// model-info table and the outputs registered otherwise than the family's template.
// One table for every test that loads a deliverable and needs these facts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace testcommon {

struct OutputException {
  int port;
  uint32_t bits8to9;
  uint32_t options;
};

struct FrameRow {
  const char* name;
  int inputs, outputs;
  const char* family;
  std::vector<int> stepInputs;  // empty: every input
  int contextSystems;
  int modelInfoEntries;
  std::vector<OutputException> exceptions;

  bool familyPC() const { return family == std::string("PC"); }
  bool readsInput(int i) const {
    if (stepInputs.empty()) return true;
    for (int k : stepInputs)
      if (k == i) return true;
    return false;
  }
  std::vector<int> readInputs() const {
    std::vector<int> v;
    for (int i = 0; i < inputs; ++i)
      if (readsInput(i)) v.push_back(i);
    return v;
  }
  // Output j's attribute bits 8-9 and 0-1: the template's 1 and 3 unless the row lists it.
  std::pair<uint32_t, uint32_t> outputBits(int j) const {
    for (const auto& e : exceptions)
      if (e.port == j) return {e.bits8to9, e.options};
    return {1u, 3u};
  }
};

inline void PrintTo(const FrameRow& row, std::ostream* os) { *os << row.name; }

inline const std::vector<FrameRow>& frameRows() {
  static const std::vector<FrameRow> r = {
      {"Istrane", 4, 4, "PC", {}, 3, 50, {}},
      {"Kestrin", 3, 3, "PC", {}, 3, 45, {}},
      {"Ombrisk", 3, 1, "PC", {}, 3, 45, {}},
      {"Rostavi", 3, 1, "PC", {}, 3, 45, {}},
      {"Fennick", 12, 5, "PC", {}, 4, 57, {{4, 2, 3}}},
      {"Gorvash", 13, 4, "PI", {}, 5, 60, {}},
      {"Halvetro", 8, 4, "PC", {}, 3, 50, {}},
      {"Brunetta", 8, 6, "PI", {}, 3, 60, {}},
      {"Dessaro", 11, 6, "PC", {}, 3, 60, {}},
      {"Jurmela", 7, 2, "PI", {}, 3, 49, {}},
      {"Palvero", 5, 2, "PI", {}, 3, 44, {}},
      {"Orvela", 10, 1, "B3", {}, 3, 42, {}},
      {"Tamsiko", 14, 1, "PIS", {}, 3, 41, {{0, 3, 3}}},
      {"Calvori", 6, 1, "B2i", {}, 3, 41, {{0, 3, 3}}},
      {"Lovanth", 11, 6, "PI", {}, 3, 39, {}},
      {"Morvane", 11, 6, "PI", {}, 3, 39, {}},
      {"Selmarn", 10, 4, "PI", {}, 3, 39, {}},
      {"Quenmar", 11, 3, "PC", {0, 1, 4, 7, 8, 10}, 5, 40, {{1, 2, 3}}},
      {"Tirvallo1", 3, 1, "PI", {1, 2}, 3, 39, {}},
      {"Tirvallo2", 8, 1, "PI", {0, 1, 2, 4, 5, 6, 7}, 3, 39, {}},
      {"Tirvallo3", 7, 3, "PI", {}, 3, 39, {}},
      {"Nexilo", 9, 5, "PC", {}, 3, 40, {}},
      {"Varnesk", 6, 3, "PC", {}, 3, 40, {}},
      {"Fulmira", 2, 2, "PI", {}, 3, 39, {}},
      {"Ulmoris", 7, 2, "PIS", {2, 4, 5}, 4, 41, {{1, 2, 0}}},
      {"Wendrel", 4, 2, "PIS", {}, 3, 41, {{1, 2, 3}}},
      {"Xantiro", 5, 1, "PIS", {}, 3, 41, {}},
      {"Yselmo", 3, 1, "B2c", {}, 3, 42, {}},
      {"Corvanti2", 2, 2, "PC", {}, 3, 40, {}},
      {"Dulmesk", 2, 2, "PC", {}, 3, 40, {}},
      {"Ervanto", 2, 2, "PC", {}, 3, 40, {}},
      {"Corvanti3", 2, 1, "PI", {}, 3, 39, {}},
      {"Corvanti1", 2, 1, "PI", {}, 3, 39, {}},
      {"Zarvith", 6, 1, "PC", {1}, 3, 40, {}},
      {"Abrenth", 6, 1, "PC", {1}, 3, 40, {}},
      {"Gastrevo", 2, 2, "PI", {}, 3, 39, {}},
      {"Belquan", 3, 3, "PI", {}, 4, 39, {{2, 2, 3}}},
      {"Hiloran", 2, 1, "PC", {}, 3, 40, {}},
      {"Ivrenko", 2, 1, "PC", {}, 3, 40, {}},
  };
  return r;
}

inline const FrameRow& frameRowOf(const std::string& name) {
  for (const FrameRow& r : frameRows())
    if (name == r.name) return r;
  static const FrameRow none{"?", 0, 0, "?", {}, 0, 0, {}};
  ADD_FAILURE() << "no frame row of " << name;
  return none;
}

}  // namespace testcommon
