/*
 * Wraps blocks::Yselmo as a stateful B2c block with one state, triggerLatch, starting at 0.0.
 * Unlike the other timer wrappers, its step passes the base-rate time and gives the block no rtdw.
 */
#include "blocks/logic/timers_own_state.hpp"
#include "frame/plugin.hpp"

namespace {

void step(const msp::StatefulCall& c) {
  // The block gets the base-rate time first and reaches its state only through rtb, where the held
  // copy sits at index 0 and the next value at index 1.
  blocks::Yselmo(c.baseRateTime, c.in[0], c.in[1], c.in[2], c.out[0], c.rtb);
}

// rtb: held copy of the latch, then its next value.
constexpr msp::StatefulRow kStates{
    .fields = {{{"triggerLatch", 1, 0.0}}},
    .fieldCount = 1,
    .rtbLength = 2,
    .heldOffset = 0,
    .nextOffset = {1},
    .signalMapOrder = {1},
    .step = step,
};

}  // namespace

MSP_STATEFUL_BLOCK(Yselmo, kStates,
    .inputCount = 3, .outputCount = 1,
    .family = msp::WrapperFamily::B2c,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 42,
    .simStateChecksum = {0xb7403e5du, 0x2e91c8f6u, 0x85d6a413u, 0x5a1f7c29u},
    .capiChecksum = {0x0c92f5e1u, 0xd3684ab7u, 0x7e15c90au, 0x41ab2d68u})
