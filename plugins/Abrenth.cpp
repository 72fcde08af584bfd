/*
 * Registers blocks::Abrenth as a stateless PC block with six inputs and one output, whose step
 * reads only input 1.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/gates.hpp"

MSP_STATELESS_BLOCK(Abrenth, blocks::Abrenth,
    .inputCount = 6, .outputCount = 1,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x8a408beeu, 0x9903781eu, 0xb6833274u, 0xb0c5df2bu},
    .capiChecksum = {0xd14f6828u, 0xc72e0406u, 0x82287a38u, 0x023c6d70u})
