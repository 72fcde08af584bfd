// The host's array functions require an array. The stand-in stops the process on a
// null one, as the real host would crash, so that a plug-in passing one fails its
// tests here instead of being answered.
#include <functional>
#include <string>
#include <utility>

#include "host_fixture.hpp"

namespace {

TEST(NullArrayDeathTest, ArrayFunctionsStopOnANullArray) {
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"mxSetFieldByNumber_800", [] { mxSetFieldByNumber_800(nullptr, 0, 0, nullptr); }},
      {"mxGetFieldByNumber_800", [] { mxGetFieldByNumber_800(nullptr, 0, 0); }},
      {"mxGetScalar_800", [] { mxGetScalar_800(nullptr); }},
      {"mxGetData_800", [] { mxGetData_800(nullptr); }},
      {"mxGetPr_800", [] { mxGetPr_800(nullptr); }},
      {"mxGetM_800", [] { mxGetM_800(nullptr); }},
      {"mxGetN_800", [] { mxGetN_800(nullptr); }},
      {"mxIsNumeric_800", [] { mxIsNumeric_800(nullptr); }},
      {"mxIsComplex_800", [] { mxIsComplex_800(nullptr); }},
      {"mxGetClassID_800", [] { mxGetClassID_800(nullptr); }},
      {"mxGetNumberOfFields_800", [] { mxGetNumberOfFields_800(nullptr); }},
      {"mxGetFieldNameByNumber_800", [] { mxGetFieldNameByNumber_800(nullptr, 0); }},
      {"mxGetNumberOfElements_800", [] { mxGetNumberOfElements_800(nullptr); }},
      {"mxGetElementSize_800", [] { mxGetElementSize_800(nullptr); }},
      {"mxDuplicateArray_800", [] { mxDuplicateArray_800(nullptr); }},
      {"mxGetStringData_800", [] { mxGetStringData_800(nullptr); }},
  };
  for (const auto& [name, call] : calls)
    EXPECT_DEATH(call(), std::string(name) + ": a null array where the platform requires an array") << name;
}

}  // namespace
