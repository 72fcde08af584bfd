/*
 * Registers blocks::Corvanti1 as a stateless PI block whose step reads both of its two inputs to
 * give one output; blockhost tests run it.
 */
#include "blocks/logic/flags.hpp"
#include "frame/plugin.hpp"

MSP_STATELESS_BLOCK(Corvanti1, blocks::Corvanti1,
    .inputCount = 2, .outputCount = 1,
    .family = msp::WrapperFamily::PI,
    .stepInputs = msp::Ports{0, 1},
    .contextSystemCount = 3,
    .modelInfoEntryCount = 39,
    .simStateChecksum = {0xc3e58a21u, 0x2d90f6b2u, 0x9a4b1763u, 0x64f2ce94u},
    .capiChecksum = {0x8f17d045u, 0x11ac6b36u, 0xe6532f87u, 0x3bd894c8u})
