/*
 * Registers blocks::Gorvash, a stateless PI block whose step reads all thirteen inputs to give
 * four outputs, with five context systems and sixty model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/tank.hpp"

MSP_STATELESS_BLOCK(Gorvash, blocks::Gorvash,
    .inputCount = 13, .outputCount = 4,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    .contextSystemCount = 5,
    .modelInfoEntryCount = 60,
    .simStateChecksum = {0xac9c3ef3u, 0xe1396af0u, 0x943ecc57u, 0x4d92dcadu},
    .capiChecksum = {0xd85a24c1u, 0x244fde4bu, 0xc16686d6u, 0x18c3a4f5u})
