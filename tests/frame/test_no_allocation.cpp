// A step through mdlOutputs, and the update, allocate nothing in any deliverable.
#include <atomic>
#include <cstdlib>
#include <new>

#include "host_fixture.hpp"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation of the process, the plug-ins' included: they resolve
// the global operator new to this one.
// The replaced operators pair malloc with free; gcc cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace testhost;

TEST(NoAllocation, OutputsAndUpdateOfEveryDeliverable) {
  for (const auto& name : msp::host::listPlugins()) {
    Plugin p = Plugin::load(name);
    p.start();
    p.constantPass();
    SimStruct* S = p.simStruct();
    p.setInputs(std::vector<double>(static_cast<size_t>(p.inputCount()), 1.0));
    const long before = allocations.load();
    S->methods.mdlOutputs(S, 0);
    if (S->methods.mdlUpdate) S->methods.mdlUpdate(S, 0);
    EXPECT_EQ(allocations.load() - before, 0) << name;
    // The counter does see what the loaded libraries allocate.
    mxArray* saved = p.saveState();
    EXPECT_GT(allocations.load() - before, 0) << name;
    mxDestroyArray_800(saved);
    p.terminate();
  }
}
