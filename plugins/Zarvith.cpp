/*
 * Registers blocks::Zarvith as a stateless PC block with six inputs and one output, whose step
 * reads only input 1.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/gates.hpp"

MSP_STATELESS_BLOCK(Zarvith, blocks::Zarvith,
    .inputCount = 6, .outputCount = 1,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0xbf98c865u, 0x5c285e76u, 0x3412f083u, 0x5dafcd52u},
    .capiChecksum = {0x56a55f51u, 0x1301661eu, 0x84deb304u, 0x35ca882cu})
