/*
 * Registers blocks::Corvanti3 as a stateless PI block of two inputs and one output, both read by
 * its step, with thirty-nine model-info entries.
 */
#include "blocks/logic/flags.hpp"
#include "frame/plugin.hpp"

MSP_STATELESS_BLOCK(Corvanti3, blocks::Corvanti3,
    .inputCount = 2, .outputCount = 1,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x4fd2b819u, 0xa36c05eau, 0x19e7f43bu, 0xd2805c7cu},
    .capiChecksum = {0x068b3e1du, 0x7ce4a95eu, 0xb3172c0fu, 0x5f90d6a0u})
