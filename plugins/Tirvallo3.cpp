/*
 * Registers blocks::Tirvallo3 as a stateless PI block of seven inputs and three outputs, with
 * every input read by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/switchover.hpp"

MSP_STATELESS_BLOCK(Tirvallo3, blocks::Tirvallo3,
    .inputCount = 7, .outputCount = 3,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x03578a9fu, 0x77b7f74cu, 0xe91abcaau, 0xaa372f13u},
    .capiChecksum = {0xa9bcffe5u, 0xbc7e3c69u, 0x82738efau, 0x50890d1bu})
