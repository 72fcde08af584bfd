/*
 * Registers blocks::Morvane as a stateless PI block of eleven inputs and six outputs, with every
 * input read by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/phase.hpp"

MSP_STATELESS_BLOCK(Morvane, blocks::Morvane,
    .inputCount = 11, .outputCount = 6,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x01e6b36au, 0xd99d3cfau, 0xad2e0a85u, 0xa2ede895u},
    .capiChecksum = {0x29d98af8u, 0xca6a0066u, 0xcebfe941u, 0x11540643u})
