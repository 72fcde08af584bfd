/*
 * Registers blocks::Quenmar as a stateless PC block of eleven inputs whose step reads only inputs
 * 0, 1, 4, 7, 8 and 10, with output 1 registered outside the template.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/switchover.hpp"

MSP_STATELESS_BLOCK(Quenmar, blocks::Quenmar,
    .inputCount = 11, .outputCount = 3,
    .family = msp::WrapperFamily::PC,
    .stepInputs = msp::Ports{0, 1, 4, 7, 8, 10},
    .contextSystemCount = 5,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0xee1bfa56u, 0x83cacabbu, 0x62b1073au, 0x69212074u},
    .capiChecksum = {0x43a7ad4eu, 0x694bd6e7u, 0x32459d2du, 0x72dcf7ffu},
    .portExceptions = msp::Ports{1})
