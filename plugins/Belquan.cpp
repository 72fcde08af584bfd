/*
 * Registers blocks::Belquan as a stateless PI block of three inputs and three outputs, with four
 * context systems and output 2 registered outside the family template.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/gates.hpp"

MSP_STATELESS_BLOCK(Belquan, blocks::Belquan,
    .inputCount = 3, .outputCount = 3,
    .family = msp::WrapperFamily::PI,
    .contextSystemCount = 4,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x98825eefu, 0x1217b6b2u, 0x3ccf9408u, 0xcc7abd36u},
    .capiChecksum = {0xdd799a69u, 0x9fbd10a1u, 0xf7932694u, 0x21fb5f7eu},
    .portExceptions = msp::Ports{2})
