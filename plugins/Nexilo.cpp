/*
 * Registers blocks::Nexilo as a stateless PC block of nine inputs and five outputs, with every
 * input read by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/timer.hpp"

MSP_STATELESS_BLOCK(Nexilo, blocks::Nexilo,
    .inputCount = 9, .outputCount = 5,
    .family = msp::WrapperFamily::PC,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x10cabb21u, 0xb3b5578cu, 0x98eb99a8u, 0x039f6381u},
    .capiChecksum = {0x9d1ecb9bu, 0x1da4d273u, 0x02d3029cu, 0x2bd402a0u})
