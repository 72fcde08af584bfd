#!/bin/sh
# Runs one test program for ctest, then prints how its process ended, so that the
# pass pattern (msp_discover_tests) reads the exit status as well as the report: a
# status set by a static destructor or an exit handler after the report counts.
# Listing the tests is passed through untouched.
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
# ctest takes a discovered test whose output shows GoogleTest's "[  SKIPPED ]" as not
# run, which fails nothing. No test here may skip, so the mark is renamed and a
# skipped test fails on the pass pattern like any test without its OK line.
exec 3>&1
status=$( { { "$@" 3>&- 4>&-; echo $? >&4; } | sed 's/\[  SKIPPED \]/[  SKIPPED, SO FAILED ]/g' >&3; } 4>&1 )
exec 3>&-
echo "TEST PROCESS ENDED: exit status ${status}."
exit "$status"
