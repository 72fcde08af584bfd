// Replaces the global operator new of a test executable so that every allocation of
// the process is counted, those of loaded plug-ins included: they resolve operator
// new to the executable's. Include it in one file of the executable only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testalloc {
inline std::atomic<long> allocations{0};
}  // namespace testalloc

// The replaced operators pair malloc with free; gcc cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++testalloc::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
