/*
 * Registers blocks::Ombrisk as a stateless PC block whose step reads all three of its inputs, with
 * one output and forty-five model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/inlet.hpp"

MSP_STATELESS_BLOCK(Ombrisk, blocks::Ombrisk,
    .inputCount = 3, .outputCount = 1,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 45,
    .simStateChecksum = {0xc7b4745fu, 0x3c730a69u, 0x896cbcfeu, 0xb621691bu},
    .capiChecksum = {0xd4d174c2u, 0x45308a3cu, 0xe1b7ad7eu, 0xe53c561fu})
