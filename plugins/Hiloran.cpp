/*
 * Registers blocks::Hiloran as a stateless PC block of two inputs and one output, every input read
 * by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/gates.hpp"

MSP_STATELESS_BLOCK(Hiloran, blocks::Hiloran,
    .inputCount = 2, .outputCount = 1,
    .family = msp::WrapperFamily::PC,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x67ce3463u, 0xcc5829eau, 0xaee203e9u, 0x8d25ae5fu},
    .capiChecksum = {0xabee5c6au, 0xb2c5a1f5u, 0xd3199dd4u, 0x0a677afdu})
