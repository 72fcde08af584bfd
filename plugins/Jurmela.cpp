/*
 * Registers blocks::Jurmela, a stateless PI block whose step reads all seven of its inputs, with
 * two outputs and forty-nine model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/pipe.hpp"

MSP_STATELESS_BLOCK(Jurmela, blocks::Jurmela,
    .inputCount = 7, .outputCount = 2,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4, 5, 6},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 49,
    .simStateChecksum = {0x832dde89u, 0x308399dbu, 0xd8c16a28u, 0x86a03086u},
    .capiChecksum = {0x7de45886u, 0x389f4341u, 0x1dd0f236u, 0x9a4125d3u})
