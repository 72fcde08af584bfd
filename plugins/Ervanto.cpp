/*
 * Registers blocks::Ervanto, a stateless PC block with two inputs read by its step, two outputs
 * and forty model-info entries.
 */
#include "blocks/logic/flags.hpp"
#include "frame/plugin.hpp"

MSP_STATELESS_BLOCK(Ervanto, blocks::Ervanto,
    .inputCount = 2, .outputCount = 2,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x17a4c6e1u, 0xf05b3822u, 0x8c6e91d3u, 0x25d7fa04u},
    .capiChecksum = {0xe94306b5u, 0x3b8c7d26u, 0x72f1a497u, 0xc0d56e38u})
