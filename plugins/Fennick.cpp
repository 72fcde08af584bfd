/*
 * Registers blocks::Fennick as a stateless PC block: twelve inputs all read by the step, five
 * outputs, four context systems, and output 4 registered outside the family template.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/storage.hpp"

MSP_STATELESS_BLOCK(Fennick, blocks::Fennick,
    .inputCount = 12, .outputCount = 5,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    .contextSystemCount = 4,
    .modelInfoEntryCount = 57,
    .simStateChecksum = {0xdad92495u, 0x42394bf1u, 0x3b0b5a99u, 0xf5980076u},
    .capiChecksum = {0x75ff1af4u, 0x0c5ea457u, 0x5fbc78e8u, 0xc529f319u},
    .portExceptions = msp::Ports{4})
