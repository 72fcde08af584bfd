// The values and record layouts the host platform fixes, written as numbers. The
// plug-ins and the stand-in host share the headers that name them, so a wrong
// number there would pass every test that drives a plug-in while the real host
// received another code, read another word or found one field where another belongs.
#include <gtest/gtest.h>

#include <string>

#include "host/platform.hpp"
#include "tests/common/host_layout.hpp"

namespace {

struct Value {
  const char* name;
  long long inCode;
  long long platform;
};

TEST(PlatformValues, AsTheHostNumbersThem) {
  const Value values[] = {
      // Host codes the frame and the framework pass to the generic entry.
      {"HC_REGISTER_DATA_MAP_INFO", HC_REGISTER_DATA_MAP_INFO, 64},
      {"HC_REGISTER_MODEL_INFO", HC_REGISTER_MODEL_INFO, 72},
      {"HC_REGISTER_TO_FILE_NAMES", HC_REGISTER_TO_FILE_NAMES, 73},
      {"HC_REGISTER_FROM_FILE_NAMES", HC_REGISTER_FROM_FILE_NAMES, 74},
      {"HC_GET_SYSTEM_RAN", HC_GET_SYSTEM_RAN, 95},
      {"HC_GET_CONTEXT_TID", HC_GET_CONTEXT_TID, 96},
      {"HC_REGISTER_RAW_MEMORY", HC_REGISTER_RAW_MEMORY, 103},
      {"HC_REGISTER_DWORK_TYPE", HC_REGISTER_DWORK_TYPE, 132},
      {"HC_SET_SIM_STATE_RESULT", HC_SET_SIM_STATE_RESULT, 152},
      {"HC_SET_RELEASE", HC_SET_RELEASE, 299},
      {"HC_REGISTER_UNIT", HC_REGISTER_UNIT, 327},
      // Task ids of the calls in which the step does not run.
      {"TID_NONE", TID_NONE, -2},
      {"TID_CONSTANT_PASS", TID_CONSTANT_PASS, -5},
      // Words of the sizing record.
      {"SIZES_NUM_OUTPUTS", SIZES_NUM_OUTPUTS, 2},
      {"SIZES_NUM_INPUTS", SIZES_NUM_INPUTS, 3},
      {"SIZES_NUM_SAMPLE_TIMES", SIZES_NUM_SAMPLE_TIMES, 6},
      {"SIZES_NUM_IWORK", SIZES_NUM_IWORK, 8},
      {"SIZES_NUM_RWORK", SIZES_NUM_RWORK, 9},
      {"SIZES_NUM_PWORK", SIZES_NUM_PWORK, 10},
      {"SIZES_CMDLINE_TAG", SIZES_CMDLINE_TAG, 19},
      {"SIZES_OPTIONS", SIZES_OPTIONS, 23},
      {"SIZES_FLAGS", SIZES_FLAGS, 31},
      // The saved state's compliance, and the tag of a command-line call that carries the host's record.
      {"SIMSTATE_BY_METHODS", SIMSTATE_BY_METHODS, 3},
      {"CMDLINE_SIMSTRUCT_TAG", CMDLINE_SIMSTRUCT_TAG, 8480229},
      // Array classes and the complexity flag of the saved state and the entry's arguments.
      {"mxSTRUCT_CLASS", mxSTRUCT_CLASS, 2},
      {"mxDOUBLE_CLASS", mxDOUBLE_CLASS, 6},
      {"mxUINT8_CLASS", mxUINT8_CLASS, 9},
      {"mxREAL", mxREAL, 0},
  };
  for (const Value& v : values) EXPECT_EQ(v.inCode, v.platform) << v.name;

  // The compliance field is bits 19 to 22 of the flags word.
  SimStruct S;
  S.sizes[31] = static_cast<int32_t>(~(0xFu << 19) | (3u << 19));
  EXPECT_EQ(simStateCompliance(&S), 3);
  S.sizes[31] = static_cast<int32_t>(9u << 19);
  EXPECT_EQ(simStateCompliance(&S), 9);
}

// Every field of every record the host reads lies where the host reads it, with its width.
TEST(PlatformLayout, EveryFieldAtTheHostsPosition) {
  for (const testlayout::Record& r : testlayout::records()) EXPECT_EQ(r.codeSize, r.size) << r.name;
  for (const testlayout::Field& f : testlayout::fields()) {
    EXPECT_EQ(f.codeOffset, f.offset) << f.record << "." << f.name;
    EXPECT_EQ(f.codeSize, f.size) << f.record << "." << f.name;
  }
}

}  // namespace
