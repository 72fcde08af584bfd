/*
 * Registers blocks::Istrane as a stateless PC block whose step reads all four of its inputs, with
 * four outputs and fifty model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/storage.hpp"

MSP_STATELESS_BLOCK(Istrane, blocks::Istrane,
    .inputCount = 4, .outputCount = 4,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2, 3},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 50,
    .simStateChecksum = {0x76feb4acu, 0x8999c4d9u, 0xe49f8e24u, 0xd4b25b08u},
    .capiChecksum = {0x62cc7feeu, 0xd63d2119u, 0x31fb9660u, 0x765f1b2cu})
