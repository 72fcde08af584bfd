/*
 * Registers blocks::Dulmesk as a stateless PC block of two inputs and two outputs, with both
 * inputs read by its step and three context systems.
 */
#include "blocks/logic/flags.hpp"
#include "frame/plugin.hpp"

MSP_STATELESS_BLOCK(Dulmesk, blocks::Dulmesk,
    .inputCount = 2, .outputCount = 2,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x51e8a309u, 0x0c4b7d1au, 0xe2965f3bu, 0x3a81c06cu},
    .capiChecksum = {0x9d3e270du, 0x46f1a85eu, 0xb50c39afu, 0x68e7d410u})
