/*
 * Wraps blocks::Wendrel as a stateful PIS block with two one-element states, timerSum starting at
 * 1.0 and latchState at 0.0. step hands the block its four inputs, two outputs, rtb and rtdw.
 */
#include "blocks/logic/timers_own_state.hpp"
#include "frame/plugin.hpp"

namespace {

void step(const msp::StatefulCall& c) {
  blocks::Wendrel(c.in[0], c.in[1], c.in[2], c.in[3], c.out[0], c.out[1], c.rtb, c.rtdw);
}

// rtb holds just the two next values, timerSum's at index 0 and latchState's at index 1, so its
// length is 2.
constexpr msp::StatefulRow kStates{
    .fields = {{{"timerSum", 1, 1.0}, {"latchState", 1, 0.0}}},
    .fieldCount = 2,
    .rtbLength = 2,
    .nextOffset = {0, 1},
    .signalMapOrder = {1, 2},
    .step = step,
};

}  // namespace

MSP_STATEFUL_BLOCK(Wendrel, kStates,
    .inputCount = 4, .outputCount = 2,
    .family = msp::WrapperFamily::PIS,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 41,
    .simStateChecksum = {0x71c3e9d4u, 0x0b6f28a5u, 0xc49d1e76u, 0x9a2057f3u},
    .capiChecksum = {0xe58b0d32u, 0x47a1c9f8u, 0x1d6e3b05u, 0xb2f4856cu},
    .portExceptions = msp::Ports{1})
