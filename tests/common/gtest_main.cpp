// The main of every test program without a mode of its own.
#include "tests/common/early_exit_guard.hpp"

int main(int argc, char** argv) { return msp::test::runAllTests(argc, argv); }
