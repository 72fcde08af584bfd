/*
 * Registers blocks::Varnesk as a stateless PC block of six inputs and three outputs, with every
 * input read by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/reset.hpp"

MSP_STATELESS_BLOCK(Varnesk, blocks::Varnesk,
    .inputCount = 6, .outputCount = 3,
    .family = msp::WrapperFamily::PC,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x0b34cb4au, 0x832824cbu, 0xeb27c40fu, 0xad901f17u},
    .capiChecksum = {0x9a143676u, 0x0b189971u, 0xd6c54c78u, 0x81877cccu})
