#!/bin/sh
# Runs one test program for ctest, then prints how its process ended, so that the
# pass pattern (msp_discover_tests) reads the exit status as well as the report: a
# status set by a static destructor or an exit handler after the report counts.
# Listing the tests is passed through untouched.
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
# A test that GoogleTest takes as disabled (its name or its suite's begins with
# DISABLED_) is one that does not run unless asked: none here may be, so it fails
# without running, whether its body would pass or not. ctest runs it (msp_discover_tests).
disabled=0
set -f
for arg; do
  case $arg in
    --gtest_filter=*)
      filter=${arg#--gtest_filter=}
      IFS=:
      for name in ${filter%%-*}; do
        case $name in
          DISABLED_* | */DISABLED_* | *.DISABLED_*)
            echo "DISABLED TEST ${name}: a test may not be disabled, so it fails"
            disabled=1 ;;
        esac
      done
      unset IFS ;;
  esac
done
set +f
[ "$disabled" -eq 0 ] || exit 1
# ctest takes a discovered test whose output shows GoogleTest's "[  SKIPPED ]" as not
# run, which fails nothing. No test here may skip, so the mark is renamed and a
# skipped test fails on the pass pattern like any test without its OK line.
exec 3>&1
status=$( { { "$@" 3>&- 4>&-; echo $? >&4; } | sed 's/\[  SKIPPED \]/[  SKIPPED, SO FAILED ]/g' >&3; } 4>&1 )
exec 3>&-
echo "TEST PROCESS ENDED: exit status ${status}."
exit "$status"
