/*
 * Wraps blocks::Ulmoris as a stateful PIS block with one discrete state, heldOutput, which starts
 * at 0.0. step passes the block three inputs, both outputs and rtdw. rtb has length zero because
 * the state's next value is taken from an output.
 */
#include "blocks/logic/timers_own_state.hpp"
#include "frame/plugin.hpp"

namespace {

void step(const msp::StatefulCall& c) { blocks::Ulmoris(c.in[0], c.in[1], c.in[2], c.out[0], c.out[1], c.rtdw); }

// The next value of the one state is the signal of output 1.
constexpr msp::StatefulRow kStates{
    .fields = {{{"heldOutput", 1, 0.0}}},
    .fieldCount = 1,
    .rtbLength = 0,
    .nextFromOutput = 1,
    .signalMapOrder = {1},
    .step = step,
};

}  // namespace

// Output 1 is registered with bits 8-9 set to 2 and options 0, as its frame row {1, 2, 0} expects.
MSP_STATEFUL_BLOCK(Ulmoris, kStates,
    .inputCount = 7, .outputCount = 2,
    .family = msp::WrapperFamily::PIS,
    .stepInputs = msp::Ports{2, 4, 5},
    .contextSystemCount = 4,
    .modelInfoEntryCount = 41,
    .simStateChecksum = {0x8e21c4a7u, 0x3f5b9d02u, 0xd17a6e35u, 0x4c08f2b9u},
    .capiChecksum = {0x29f4b3c1u, 0xa6d0571eu, 0x5b8e2c94u, 0xe3170fa6u},
    .portExceptions = msp::Ports{1},
    .exceptionBits8to9 = 2,
    .exceptionOptions = 0)
