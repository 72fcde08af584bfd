/*
 * Registers blocks::Corvanti2, a stateless PC block of two inputs and two outputs; the blockhost
 * test expects row 5,4 to give 1,5.
 */
#include "blocks/logic/flags.hpp"
#include "frame/plugin.hpp"

MSP_STATELESS_BLOCK(Corvanti2, blocks::Corvanti2,
    .inputCount = 2, .outputCount = 2,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x6c1d2a01u, 0x93b0e4f2u, 0x1f27c5a3u, 0xd40e8b14u},
    .capiChecksum = {0x2a7f9c05u, 0x5e13b6d6u, 0xc8a04e27u, 0x07d3f198u})
