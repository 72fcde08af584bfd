// A test-only plug-in that ends the process from inside its step, as reference
// LAPACK does on an illegal argument: exit(0) once its second input is 1.0, else
// it copies its first input. It is never a deliverable.
#include <cstdlib>

#include "frame/plugin.hpp"

namespace {

void quitOnOne(const double* value, const double* quit, double* out) {
  if (*quit == 1.0) std::exit(0);
  *out = *value;
}

}  // namespace

MSP_STATELESS_BLOCK(Quitter, quitOnOne, .inputCount = 2, .outputCount = 1)
