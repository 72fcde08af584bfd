#include "blocks/heatloss/heatloss_blocks.hpp"
#include "frame/plugin.hpp"
#include "plugins/heatloss_states.hpp"

namespace {

// The frame has loaded the held copies when this call falls on a hit of the 0.2 s rate.
void step(const msp::StatefulCall& c) {
  blocks::Orvela(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], c.in[6], c.in[7], c.in[8], c.in[9],
                 c.out[0], c.rtb);
}

// rtb: held copies of the wall fields | the 8 wall parameters | next values of the wall fields.
constexpr msp::StatefulRow states() {
  msp::StatefulRow row{};
  heatloss::addWallFields(row, blocks::orvelaNextOffset);
  row.rtbLength = blocks::orvelaRtbLength;
  row.heldOffset = blocks::orvelaHeldOffset;
  row.signalMapOrder = {7, 8, 6, 5, 3, 4, 1, 2};
  row.step = step;
  row.constantRate = blocks::OrvelaTID2;
  return row;
}
constexpr msp::StatefulRow kStates = states();
static_assert(kStates.rtdwLength() == blocks::orvelaRtdwLength);

}  // namespace

MSP_STATEFUL_BLOCK(Orvela, kStates,
    .inputCount = 10, .outputCount = 1,
    .family = msp::WrapperFamily::B3,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 42,
    .simStateChecksum = {0x3e8a51c7u, 0x9d02f64bu, 0x6c7b1e38u, 0xa41d9f05u},
    .capiChecksum = {0x58f3c2a9u, 0x17be604du, 0xe2a95d71u, 0x0b4c83f6u})
