/*
 * Registers blocks::Halvetro as a stateless PC block whose step reads all eight of its inputs,
 * with four outputs and fifty model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/storage.hpp"

MSP_STATELESS_BLOCK(Halvetro, blocks::Halvetro,
    .inputCount = 8, .outputCount = 4,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4, 5, 6, 7},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 50,
    .simStateChecksum = {0x9c1525c0u, 0x1507fa52u, 0x34a74885u, 0xd33f7360u},
    .capiChecksum = {0x2c0b0a78u, 0x2f2db187u, 0x0d7ccf56u, 0x06fd569fu})
