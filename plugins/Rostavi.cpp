/*
 * Registers blocks::Rostavi as a stateless PC block whose step reads all three of its inputs, with
 * one output and forty-five model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/inlet.hpp"

MSP_STATELESS_BLOCK(Rostavi, blocks::Rostavi,
    .inputCount = 3, .outputCount = 1,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 45,
    .simStateChecksum = {0x0b23e965u, 0x9ed8f7b2u, 0x06b341e1u, 0xf5449f3cu},
    .capiChecksum = {0xc7f41909u, 0x2c78a55fu, 0x3655c5b4u, 0x4621e72eu})
