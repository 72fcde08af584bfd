// Binds a block's parameter row and step into a plug-in: one use per entry unit.
#pragma once

#include "frame/block.hpp"
#include "frame/frame.hpp"
#include "frame/stateful/stateful.hpp"

// The per-block names the host sees, all forwarding to the one frame.
#define MSP_BLOCK_NAMES(NAME)                                                                                       \
  extern "C" MSP_EXPORT void NAME##_TerminateInstance(void* rtctx) { msp::frame::terminateInstance(rtctx); }         \
  extern "C" MSP_EXPORT void NAME##_InitializeDataMapInfo(void* rtctx, void* systemRanPtr, int32_t contextTid) {     \
    msp::frame::initializeDataMapInfo(rtctx, systemRanPtr, contextTid);                                             \
  }                                                                                                                  \
  extern "C" MSP_EXPORT void NAME##_InitializeSystemRan(void* rtctx, void** systemRan, int32_t* contextTids,         \
                                                        void* systemRanPtr, int32_t contextTid) {                   \
    msp::frame::initializeSystemRan(rtctx, systemRan, contextTids, systemRanPtr, contextTid);                       \
  }                                                                                                                  \
  extern "C" MSP_EXPORT const void* NAME##_GetCAPIStaticMap() { return msp::frame::staticMap(); }                    \
  extern "C" MSP_EXPORT void mr_##NAME##_MdlInfoRegFcn(SimStruct* S, const char* name, int32_t* ok) {                \
    msp::frame::modelInfoRegister(S, name, ok);                                                                      \
  }                                                                                                                  \
  extern "C" MSP_EXPORT void mr_##NAME##_RegisterSimStateChecksum(SimStruct* S) {                                    \
    msp::frame::registerSimStateChecksum(S);                                                                         \
  }                                                                                                                  \
  extern "C" MSP_EXPORT mxArray* mr_##NAME##_GetDWork(void* record) { return msp::frame::getDWork(record); }        \
  extern "C" MSP_EXPORT void mr_##NAME##_SetDWork(void* record, const mxArray* value) {                              \
    msp::frame::setDWork(record, value);                                                                             \
  }                                                                                                                  \
  extern "C" MSP_EXPORT const mxArray* mr_##NAME##_GetSimStateDisallowedBlocks() { return nullptr; }                 \
  extern "C" MSP_EXPORT const void* rtMdlInfo_##NAME() { return msp::frame::modelInfoTable(); }

// MSP_STATELESS_BLOCK(Name, step, .inputCount = ..., ...): the row in designated-initialiser form.
#define MSP_STATELESS_BLOCK(NAME, STEP, ...)                                                                       \
  namespace {                                                                                                      \
  constexpr msp::BlockRow kBlockRow{__VA_ARGS__};                                                                  \
  static_assert(msp::StepSignature<decltype(&STEP)>::inputs == kBlockRow.stepInputCount(),                         \
                "the step takes one pointer per input in stepInputs");                                             \
  static_assert(msp::StepSignature<decltype(&STEP)>::outputs == kBlockRow.outputCount,                             \
                "the step takes one pointer per output");                                                          \
  static_assert(kBlockRow.inputCount <= msp::kMaxPorts && kBlockRow.outputCount <= msp::kMaxPorts);                \
  }                                                                                                                \
  const msp::BlockDefinition& msp::thisBlock() {                                                                   \
    static const msp::BlockDefinition def{#NAME, #NAME "_msp", kBlockRow, &msp::invokeStep<&STEP>, nullptr};       \
    return def;                                                                                                    \
  }                                                                                                                \
  MSP_BLOCK_NAMES(NAME)                                                                                            \
  MSP_STATELESS_NAMES(NAME)

#define MSP_STATELESS_NAMES(NAME)                                                                                   \
  extern "C" MSP_EXPORT void NAME##_StartInstance(SimStruct* S, int32_t baseTid, void* rtctx, void* systemRanPtr,   \
                                                  int32_t contextTid) {                                              \
    msp::frame::startInstance(S, nullptr, baseTid, 0, 0, rtctx, systemRanPtr, contextTid);                          \
  }

// A stateful block's names take the whole model data record.
#define MSP_STATEFUL_NAMES(NAME)                                                                                    \
  extern "C" MSP_EXPORT void NAME##_StartInstance(SimStruct* S, void* regions, int32_t baseTid, int32_t delayTid,   \
                                                  int32_t constantTid, void* record, void* systemRanPtr,            \
                                                  int32_t contextTid) {                                              \
    msp::frame::startInstance(S, regions, baseTid, delayTid, constantTid, record, systemRanPtr, contextTid);        \
  }                                                                                                                  \
  extern "C" MSP_EXPORT void NAME##_UpdateStates(SimStruct* S, void* record) {                                      \
    msp::stateful::updateStates(S, msp::frame::record(record));                                                     \
  }                                                                                                                  \
  extern "C" MSP_EXPORT void NAME##_InitializeStates(double* rtdw) { msp::stateful::initializeStates(rtdw); }       \
  extern "C" MSP_EXPORT void NAME##_ResetStates(double* rtdw) { msp::stateful::initializeStates(rtdw); }

// MSP_STATEFUL_BLOCK(Name, statefulRow, .inputCount = ..., ...): statefulRow is an
// msp::StatefulRow defined in the entry unit; the row as for a stateless block.
#define MSP_STATEFUL_BLOCK(NAME, STATEFUL_ROW, ...)                                                               \
  namespace {                                                                                                      \
  constexpr msp::BlockRow kBlockRow{__VA_ARGS__};                                                                  \
  static_assert(msp::familyTraits(kBlockRow.family).stateful, "a stateful block needs a stateful family");         \
  }                                                                                                                \
  const msp::BlockDefinition& msp::thisBlock() {                                                                   \
    static const msp::BlockDefinition def{#NAME, #NAME "_msp", kBlockRow, nullptr, &(STATEFUL_ROW)};               \
    return def;                                                                                                    \
  }                                                                                                                \
  MSP_BLOCK_NAMES(NAME)                                                                                            \
  MSP_STATEFUL_NAMES(NAME)
