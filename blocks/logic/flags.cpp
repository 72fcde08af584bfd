/*
 * Step functions for a change flag that also copies its input, and a lock that forces 1.0.
 */
#include "blocks/logic/flags.hpp"

namespace blocks {

void inequalityFlag(const double* watched, const double* previous, double* flag, double* copy) {
  *copy = *watched;
  *flag = *watched == *previous ? 0.0 : 1.0;
}

void lock(const double* value, const double* lockFlag, double* out) {
  *out = *value;
  // A NaN or non-1.0 lock flag passes the value unchanged.
  if (*lockFlag == 1.0) *out = 1.0;
}

}  // namespace blocks
