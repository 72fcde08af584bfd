// The discrete states shared by the three heat-loss plug-ins: the eight wall-state
// fields, laid out as blocks::WallState, plus the accumulator and the delayed heat flow.
#pragma once

#include "blocks/heatloss/heatloss_blocks.hpp"
#include "frame/stateful/stateful.hpp"

namespace heatloss {

// Appends one field whose next value lies at rtb index nextOffset.
constexpr void addField(msp::StatefulRow& row, const char* name, int length, int nextOffset) {
  const auto k = static_cast<size_t>(row.fieldCount++);
  row.fields[k] = msp::DStateField{name, length, 0.0};
  row.nextOffset[k] = nextOffset;
}

// Appends the eight wall fields, their next values back to back from rtb index nextStart.
constexpr void addWallFields(msp::StatefulRow& row, int nextStart) {
  constexpr struct {
    const char* name;
    int length;
  } wall[8] = {{"outerTemperatures", blocks::wallNodesPerLayer}, {"innerTemperatures", blocks::wallNodesPerLayer},
               {"outerIncrements", blocks::wallNodesPerLayer},   {"innerIncrements", blocks::wallNodesPerLayer},
               {"outerSpacing", 1},                              {"innerSpacing", 1},
               {"nodePositions", blocks::wallPositionSlots},     {"wallProfile", blocks::wallProfileLength}};
  int offset = nextStart;
  for (const auto& f : wall) {
    addField(row, f.name, f.length, offset);
    offset += f.length;
  }
}

}  // namespace heatloss
