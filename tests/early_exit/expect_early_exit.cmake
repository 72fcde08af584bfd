# cmake -DPROGRAM=... -DCASE=... -DSTATUS=... [-DALSO=text] -P expect_early_exit.cmake
# Runs one case of a test program as ctest runs a discovered case and passes only
# if the guard ended it: its status and its line, after the case had started and
# before GoogleTest reported; ALSO is text the cause must have printed.
# Fortran's standard output unbuffered, so that LAPACK's line is not lost with the process.
set(ENV{GFORTRAN_UNBUFFERED_PRECONNECTED} y)
execute_process(COMMAND ${PROGRAM} --gtest_filter=${CASE} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
set(problems "")
if(NOT status STREQUAL "${STATUS}")
  string(APPEND problems "exit status ${status}, not the guard's ${STATUS}; ")
endif()
if(NOT err MATCHES "TEST PROGRAM ENDED EARLY: the process exited before the tests finished and reported")
  string(APPEND problems "no line from the guard; ")
endif()
string(FIND "${out}" "[ RUN      ] ${CASE}" started)
if(started EQUAL -1)
  string(APPEND problems "the case did not start; ")
endif()
if(out MATCHES "\\[  (PASSED|FAILED)  \\]|\\[       OK \\]")
  string(APPEND problems "GoogleTest reported, so the process did not end early; ")
endif()
if(DEFINED ALSO)
  string(FIND "${out}${err}" "${ALSO}" seen)
  if(seen EQUAL -1)
    string(APPEND problems "'${ALSO}' was not printed; ")
  endif()
endif()
if(problems)
  message(FATAL_ERROR "${CASE}: ${problems}")
endif()
