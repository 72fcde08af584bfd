// A step through mdlOutputs, and the update, allocate nothing in any deliverable.
#include "host_fixture.hpp"
#include "tests/common/counting_new.hpp"
#include "tests/common/plugin_checks.hpp"

using testalloc::allocations;
using namespace testhost;

TEST(NoAllocation, OutputsAndUpdateOfEveryDeliverable) {
  for (const auto& name : testcommon::builtDeliverables()) {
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
