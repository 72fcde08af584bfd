// Every test program ends through GoogleTest's report, held two ways. An exit
// handler fails a process that calls exit before the report (an exit(0) from a
// library, such as reference LAPACK's answer to an illegal argument) with
// MSP_EARLY_EXIT_STATUS, whatever status it asked for. _exit and quick_exit pass
// by that handler, so ctest reads the output of the launcher that runs the program
// (msp_discover_tests in tests/CMakeLists.txt): GoogleTest's OK line, then the line
// runAllTests prints only when every test passed, then the launcher's line that the
// process ended with status 0.
#pragma once

namespace msp::test {

// Runs the tests and returns GoogleTest's result; only then may the process end.
// When every test passed it prints the completed line, after the leak check in
// builds with AddressSanitizer.
int runAllTests(int argc, char** argv);

// For a program's other modes (a tool mode beside its tests): the work has ended
// here, and the process may end with this status. No completed line: no tests ran.
int completed(int status);

}  // namespace msp::test
