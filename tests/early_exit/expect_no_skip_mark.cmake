# cmake -DLAUNCHER=... -DPROGRAM=... -DCASE=... -P expect_no_skip_mark.cmake
# Runs a case that skips itself as ctest runs a discovered case, and passes only
# if the output lacks the mark by which ctest takes a discovered test as not run
# (GoogleTest's "[  SKIPPED ]"): a skip must fail, as the case discovered beside
# this one checks, and a test taken as not run fails nothing.
execute_process(COMMAND ${LAUNCHER} ${PROGRAM} --gtest_filter=${CASE} OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
string(FIND "${out}" "[ RUN      ] ${CASE}" started)
if(started EQUAL -1)
  message(FATAL_ERROR "${CASE}: the case did not start")
endif()
if("${out}${err}" MATCHES "\\[  SKIPPED \\]")
  message(FATAL_ERROR "${CASE}: the output shows the skip mark, so ctest would take the case as not run")
endif()
