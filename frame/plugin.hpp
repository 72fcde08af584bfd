// Binds a block's parameter row and step into a plug-in: one use per entry unit.
// Everything the macros make is constant data or a hidden function: the plug-in
// shows the host only mexFunction and mexfilerequiredapiversion.
#pragma once

#include "frame/block.hpp"
#include "frame/frame.hpp"
#include "frame/layout.hpp"
#include "frame/model_info.hpp"
#include "frame/stateful/stateful.hpp"

// The deliverable's constant data: its definition, its identifier table
// rtMdlInfo_<block> and its method table, all fixed at compile time.
#define MSP_BLOCK_DEFINITION(NAME, STEP_INVOKER, STATEFUL_ROW_PTR)                                                 \
  namespace {                                                                                                      \
  constexpr msp::RecordLayout kRecordLayout = msp::recordLayout(kBlockRow, STATEFUL_ROW_PTR);                      \
  constexpr auto kModelInfoText =                                                                                  \
      msp::modelinfo::text<msp::modelinfo::textSize(#NAME, kBlockRow.modelInfoEntryCount)>(                        \
          #NAME, kBlockRow.modelInfoEntryCount);                                                                   \
  constexpr auto rtMdlInfo_##NAME =                                                                                \
      msp::modelinfo::entries<kBlockRow.modelInfoEntryCount>(kModelInfoText, #NAME);                               \
  constexpr msp::BlockDefinition kBlock{#NAME,         #NAME "_msp",   kBlockRow,          STEP_INVOKER,           \
                                        STATEFUL_ROW_PTR, &kRecordLayout, rtMdlInfo_##NAME.data()};                \
  constinit const msp::sdk::SFunctionMethods kMethods = msp::frame::methodsOf(kBlock);                             \
  }                                                                                                                \
  const msp::BlockDefinition& msp::thisBlock() { return kBlock; }                                                  \
  const msp::sdk::SFunctionMethods& msp::sdk::pluginMethods() { return kMethods; }

// The per-block names, all forwarding to the one frame. They take the whole model
// data record, whose runtime record lies behind the block signals and discrete
// states in a stateful block.
#define MSP_BLOCK_NAMES(NAME)                                                                                       \
  extern "C" void NAME##_TerminateInstance(void* modelData) { msp::frame::terminateInstance(modelData); }           \
  extern "C" void NAME##_InitializeDataMapInfo(void* modelData, void* systemRanPtr, int32_t contextTid) {           \
    msp::frame::initializeDataMapInfo(modelData, systemRanPtr, contextTid);                                         \
  }                                                                                                                  \
  extern "C" void NAME##_InitializeSystemRan(void* modelData, void** systemRan, int32_t* contextTids,               \
                                             void* systemRanPtr, int32_t contextTid) {                              \
    msp::frame::initializeSystemRan(modelData, systemRan, contextTids, systemRanPtr, contextTid);                   \
  }                                                                                                                  \
  extern "C" const void* NAME##_GetCAPIStaticMap() { return msp::frame::staticMap(); }                               \
  extern "C" void mr_##NAME##_MdlInfoRegFcn(SimStruct* S, const char* name, int32_t* ok) {                           \
    msp::frame::modelInfoRegister(S, name, ok);                                                                      \
  }                                                                                                                  \
  extern "C" void mr_##NAME##_RegisterSimStateChecksum(SimStruct* S) { msp::frame::registerSimStateChecksum(S); }  \
  extern "C" mxArray* mr_##NAME##_GetDWork(void* modelData) { return msp::frame::getDWork(modelData); }             \
  extern "C" void mr_##NAME##_SetDWork(void* modelData, const mxArray* value) {                                     \
    msp::frame::setDWork(modelData, value);                                                                          \
  }                                                                                                                  \
  extern "C" const mxArray* mr_##NAME##_GetSimStateDisallowedBlocks() { return nullptr; }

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
  MSP_BLOCK_DEFINITION(NAME, &msp::invokeStep<&STEP>, nullptr)                                                     \
  MSP_BLOCK_NAMES(NAME)                                                                                            \
  extern "C" void NAME##_StartInstance(SimStruct* S, int32_t baseTid, void* modelData, void* systemRanPtr,          \
                                       int32_t contextTid) {                                                        \
    msp::frame::startInstance(S, nullptr, baseTid, 0, 0, modelData, systemRanPtr, contextTid);                      \
  }

// MSP_STATEFUL_BLOCK(Name, statefulRow, .inputCount = ..., ...): statefulRow is an
// msp::StatefulRow defined in the entry unit; the row as for a stateless block.
#define MSP_STATEFUL_BLOCK(NAME, STATEFUL_ROW, ...)                                                               \
  namespace {                                                                                                      \
  constexpr msp::BlockRow kBlockRow{__VA_ARGS__};                                                                  \
  static_assert(msp::familyTraits(kBlockRow.family).stateful, "a stateful block needs a stateful family");         \
  static_assert((STATEFUL_ROW).savedNamesFit(), "a discrete state's saved name is too long");                      \
  }                                                                                                                \
  MSP_BLOCK_DEFINITION(NAME, nullptr, &(STATEFUL_ROW))                                                             \
  MSP_BLOCK_NAMES(NAME)                                                                                            \
  extern "C" void NAME##_StartInstance(SimStruct* S, void* regions, int32_t baseTid, int32_t delayTid,              \
                                       int32_t constantTid, void* modelData, void* systemRanPtr,                    \
                                       int32_t contextTid) {                                                        \
    msp::frame::startInstance(S, regions, baseTid, delayTid, constantTid, modelData, systemRanPtr, contextTid);     \
  }                                                                                                                  \
  extern "C" void NAME##_UpdateStates(SimStruct* S, void* modelData) {                                              \
    msp::stateful::updateStates(S, msp::frame::record(modelData));                                                  \
  }                                                                                                                  \
  extern "C" void NAME##_InitializeStates(double* rtdw) { msp::stateful::initializeStates(rtdw); }                 \
  extern "C" void NAME##_ResetStates(double* rtdw) { msp::stateful::initializeStates(rtdw); }
