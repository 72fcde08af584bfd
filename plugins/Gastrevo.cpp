/*
 * Registers blocks::Gastrevo as a stateless PI block with two inputs and two outputs, every input
 * read by its step, and three context systems.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/gates.hpp"

MSP_STATELESS_BLOCK(Gastrevo, blocks::Gastrevo,
    .inputCount = 2, .outputCount = 2,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x7a3ecbbeu, 0x68bd8cecu, 0x71245705u, 0xd7baddd4u},
    .capiChecksum = {0x19264228u, 0x524f2328u, 0xe431aa0au, 0x7a51b8b6u})
