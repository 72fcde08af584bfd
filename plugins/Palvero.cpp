/*
 * Registers blocks::Palvero as a stateless PI block whose step reads all five of its inputs, with
 * two outputs and forty-four model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/fitting.hpp"

MSP_STATELESS_BLOCK(Palvero, blocks::Palvero,
    .inputCount = 5, .outputCount = 2,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 44,
    .simStateChecksum = {0xeb5fdbe8u, 0x99b444e6u, 0xd7c22e0fu, 0x57789671u},
    .capiChecksum = {0x4d95d49cu, 0xf36a19f6u, 0x573c7b44u, 0xe5e19c77u})
