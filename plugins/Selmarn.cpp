/*
 * Registers blocks::Selmarn as a stateless PI block of ten inputs and four outputs, with every
 * input read by its step.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/ramp.hpp"

MSP_STATELESS_BLOCK(Selmarn, blocks::Selmarn,
    .inputCount = 10, .outputCount = 4,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0xcc5fe4c9u, 0x0d120386u, 0x956ee648u, 0x4df3ab21u},
    .capiChecksum = {0xa3c254a5u, 0xa503887au, 0xb62ac6dcu, 0xd8dd63cfu})
