/*
 * Wraps blocks::Xantiro as a stateful PIS block with one state, timerSum, starting at 0.0. step
 * hands the block its five inputs, its output, rtb and rtdw.
 */
#include "blocks/logic/timers_own_state.hpp"
#include "frame/plugin.hpp"

namespace {

void step(const msp::StatefulCall& c) {
  blocks::Xantiro(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.out[0], c.rtb, c.rtdw);
}

// rtb holds only timerSum's next value, at index 0, so its length is 1 and no held copy is kept.
constexpr msp::StatefulRow kStates{
    .fields = {{{"timerSum", 1, 0.0}}},
    .fieldCount = 1,
    .rtbLength = 1,
    .nextOffset = {0},
    .signalMapOrder = {1},
    .step = step,
};

}  // namespace

MSP_STATEFUL_BLOCK(Xantiro, kStates,
    .inputCount = 5, .outputCount = 1,
    .family = msp::WrapperFamily::PIS,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 41,
    .simStateChecksum = {0x3da7f160u, 0xc8025b9eu, 0x6f94e2a3u, 0x1b5dc087u},
    .capiChecksum = {0x92e6d4b8u, 0x5c0a7f13u, 0xa83b196du, 0x04f7e2c5u})
