/*
 * Registers blocks::Ivrenko as a stateless PC block of two inputs and one output, with forty
 * model-info entries.
 */
#include "frame/plugin.hpp"
#include "blocks/logic/gates.hpp"

MSP_STATELESS_BLOCK(Ivrenko, blocks::Ivrenko,
    .inputCount = 2, .outputCount = 1,
    .family = msp::WrapperFamily::PC,
    .contextSystemCount = 3,
    .modelInfoEntryCount = 40,
    .simStateChecksum = {0x9aa7a76eu, 0xe4b1d148u, 0x83fee590u, 0x59bb6c54u},
    .capiChecksum = {0x9171930au, 0x9ce0f497u, 0xc9156933u, 0xbc55bd87u})
