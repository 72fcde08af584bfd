/*
 * Registers blocks::Kestrin as a stateless PC block whose step reads all three of its inputs, with
 * three outputs and forty-five model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/storage.hpp"

MSP_STATELESS_BLOCK(Kestrin, blocks::Kestrin,
    .inputCount = 3, .outputCount = 3,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 45,
    .simStateChecksum = {0x8703b64eu, 0x6a4f4095u, 0xc03fec4du, 0x1d7d6263u},
    .capiChecksum = {0xd1de18b7u, 0x4e07c76eu, 0x71622b37u, 0xf882e6dcu})
