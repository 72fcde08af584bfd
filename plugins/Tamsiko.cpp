/*
 * Wraps blocks::Tamsiko as a stateful PIS block with fourteen inputs and one output. states()
 * builds the field row at compile time, in the order elapsed time, the eight wall fields, then
 * previous heat flow, each with its next value's rtb index. The static_assert checks the result
 * against the block's rtdw length. Unlike Calvori, the row sets no constant rate.
 */
#include "blocks/heatloss/heatloss_blocks.hpp"
#include "frame/plugin.hpp"
#include "plugins/heatloss_states.hpp"

namespace {

void step(const msp::StatefulCall& c) {
  blocks::Tamsiko(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], c.in[6], c.in[7], c.in[8], c.in[9],
                  c.in[10], c.in[11], c.in[12], c.in[13], c.out[0], c.rtb, c.rtdw);
}

// rtb mirrors rtdw: elapsed time | wall fields | previous heat flow.
constexpr msp::StatefulRow states() {
  msp::StatefulRow row{};
  // The order of these calls sets each field's place, so moving one shifts every later field and
  // breaks the layout the block reads.
  heatloss::addField(row, "elapsedTime", 1, blocks::tamsikoElapsedNext);
  heatloss::addWallFields(row, blocks::tamsikoWallNext);
  heatloss::addField(row, "previousHeatFlow", 1, blocks::tamsikoHeatFlowNext);
  row.rtbLength = blocks::tamsikoRtbLength;
  row.signalMapOrder = {10, 1, 8, 9, 7, 6, 4, 5, 2, 3};
  row.step = step;
  return row;
}
constexpr msp::StatefulRow kStates = states();
static_assert(kStates.rtdwLength() == blocks::tamsikoRtdwLength);

}  // namespace

MSP_STATEFUL_BLOCK(Tamsiko, kStates,
    .inputCount = 14, .outputCount = 1,
    .family = msp::WrapperFamily::PIS,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 41,
    .simStateChecksum = {0xc61f0a94u, 0x2b7d83e5u, 0x94e6c01au, 0x6f38b257u},
    .capiChecksum = {0x7a05e9c3u, 0xd19b4f62u, 0x31c8a70eu, 0xe84f16b9u},
    .portExceptions = msp::Ports{0},
    .exceptionBits8to9 = 3)
