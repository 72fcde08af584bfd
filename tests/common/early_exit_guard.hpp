// Every test program ends through GoogleTest's report: a process that ends before
// it (an exit(0) from a library, such as reference LAPACK's answer to an illegal
// argument) fails with kEarlyExitStatus, whatever status it asked for.
#pragma once

namespace msp::test {

// Runs the tests and returns GoogleTest's result; only then may the process end.
int runAllTests(int argc, char** argv);

// For a program's other modes (a tool mode beside its tests): the work has ended
// here, and the process may end with this status.
int completed(int status);

}  // namespace msp::test
