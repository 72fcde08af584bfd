/*
 * Registers blocks::Tirvallo1 as a stateless PI block of three inputs and one output; its step
 * reads inputs 1 and 2, not input 0.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/switchover.hpp"

MSP_STATELESS_BLOCK(Tirvallo1, blocks::Tirvallo1,
    .inputCount = 3, .outputCount = 1,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{1, 2},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0x0e65173au, 0x66c90260u, 0x465b370fu, 0xc12567f3u},
    .capiChecksum = {0x49ae3094u, 0xd2fcd346u, 0x04cb038du, 0x4bf7010du})
