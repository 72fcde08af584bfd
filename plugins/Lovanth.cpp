/*
 * Registers blocks::Lovanth as a stateless PI block of eleven inputs and six outputs, with every
 * input read by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/phase.hpp"

MSP_STATELESS_BLOCK(Lovanth, blocks::Lovanth,
    .inputCount = 11, .outputCount = 6,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x5a9c65efu, 0x8c910d44u, 0x0ec87652u, 0x87941f0du},
    .capiChecksum = {0x758e64cfu, 0xc02d67c8u, 0xad9094a0u, 0xa10aceffu})
