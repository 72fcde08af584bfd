/*
 * Wraps blocks::Calvori as a stateful B2i block. states() builds the row of discrete-state fields
 * at compile time: the eight wall fields, then elapsed time and previous heat flow, each with the
 * rtb index of its next value. step hands the block its six inputs, its one output, rtb and rtdw.
 * The row also carries the rtb length, the signal map order and the block's constant rate.
 */
#include "blocks/heatloss/heatloss_blocks.hpp"
#include "frame/plugin.hpp"
#include "plugins/heatloss_states.hpp"

namespace {

void step(const msp::StatefulCall& c) {
  blocks::Calvori(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], c.out[0], c.rtb, c.rtdw);
}

// rtdw: wall fields | elapsed time | previous heat flow;
// rtb: the 8 wall parameters | next elapsed time | next wall fields | next heat flow.
constexpr msp::StatefulRow states() {
  msp::StatefulRow row{};
  heatloss::addWallFields(row, blocks::calvoriWallNext);
  heatloss::addField(row, "elapsedTime", 1, blocks::calvoriElapsedNext);
  heatloss::addField(row, "previousHeatFlow", 1, blocks::calvoriHeatFlowNext);
  row.rtbLength = blocks::calvoriRtbLength;
  row.signalMapOrder = {10, 9, 7, 8, 6, 5, 3, 4, 1, 2};
  row.step = step;
  row.constantRate = blocks::CalvoriTID1;
  return row;
}
constexpr msp::StatefulRow kStates = states();
// The build fails if the row's rtdw length and the block's stop agreeing, for example after one
// field's length changes on only one side.
static_assert(kStates.rtdwLength() == blocks::calvoriRtdwLength);

}  // namespace

MSP_STATEFUL_BLOCK(Calvori, kStates,
    .inputCount = 6, .outputCount = 1,
    .family = msp::WrapperFamily::B2i,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 41,
    .simStateChecksum = {0x1d94b6e2u, 0x853ac07fu, 0x4e21f9d8u, 0xb0c6573au},
    .capiChecksum = {0x92e7d14bu, 0x3f0568acu, 0xc8b12e97u, 0x65da0f13u},
    .portExceptions = msp::Ports{0},
    .exceptionBits8to9 = 3)
