/*
 * Registers blocks::Fulmira as a stateless PI block of two inputs and two outputs; it gives no
 * stepInputs list, so its step reads every input.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/reset.hpp"

MSP_STATELESS_BLOCK(Fulmira, blocks::Fulmira,
    .inputCount = 2, .outputCount = 2,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0xe9dfbc7du, 0x9560a6a0u, 0xcee4ded6u, 0xe2cd3fd0u},
    .capiChecksum = {0xc07ee1ebu, 0xb1251200u, 0x99c96ed7u, 0xb1469764u})
