/*
 * Registers blocks::Brunetta, a stateless PI block whose step reads all eight of its inputs and
 * which has six outputs and sixty model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/gas/throttle.hpp"

MSP_STATELESS_BLOCK(Brunetta, blocks::Brunetta,
    .inputCount = 8, .outputCount = 6,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1, 2, 3, 4, 5, 6, 7},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 60,
    .simStateChecksum = {0xa8e4489au, 0xad4e3271u, 0xcfce2c9bu, 0xab5eb34eu},
    .capiChecksum = {0x5b26dfcdu, 0x88b18d8au, 0x40b6ebc3u, 0xa4c956a2u})
