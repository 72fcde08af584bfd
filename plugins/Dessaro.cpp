/*
 * Registers blocks::Dessaro as a stateless PC block whose step reads all eleven of its inputs,
 * with six outputs and sixty model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/compressor.hpp"

MSP_STATELESS_BLOCK(Dessaro, blocks::Dessaro,
    .inputCount = 11, .outputCount = 6,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 60,
    .simStateChecksum = {0x727830ceu, 0x88c25068u, 0xd70abb87u, 0x339041d1u},
    .capiChecksum = {0x63f7b2e1u, 0x2c31db36u, 0xe49ef4a8u, 0xda1ed3dbu})
