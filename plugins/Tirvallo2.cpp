/*
 * Registers blocks::Tirvallo2 as a stateless PI block of eight inputs and one output; its step
 * reads every input except input 3.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/switchover.hpp"

MSP_STATELESS_BLOCK(Tirvallo2, blocks::Tirvallo2,
    .inputCount = 8, .outputCount = 1,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1, 2, 4, 5, 6, 7},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0xae154791u, 0x2a9a37e3u, 0x8527e878u, 0x76b487ecu},
    .capiChecksum = {0xa924da02u, 0xa4ed1efbu, 0x2bc12360u, 0xc5b50e2fu})
