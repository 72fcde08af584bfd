// The method protocol of a running block: flags, task ids, the runtime record and events.
#include <cmath>
#include <optional>

#include "host_fixture.hpp"

using namespace testhost;

namespace {

TEST(FlagDispatch, StubsAndUndefinedFlagsSetTheErrorStatus) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  struct Case {
    int flag;
    const char* id;
    const char* arg;
  };
  const Case cases[] = {
      {103, "Simulink:SFunctions:SimStructNoMdlGetTimeOfNextVarHit", nullptr},
      {108, "Simulink:SFunctions:SimStructNoMdlZeroCrossings", nullptr},
      {112, "Simulink:SFunctions:SimStructUnexpectedFunctionCall", "mdlCheckParameters"},
      {150, "Simulink:SFunctions:SimStructUnexpectedFunctionCall", nullptr},
      {105, "Simulink:SFunctions:SimStructInvalidFlagInSimulinkC", nullptr},  // no update in a stateless block
      {999, "Simulink:SFunctions:SimStructInvalidFlagInSimulinkC", nullptr},
      {-7, "Simulink:SFunctions:SimStructInvalidFlagInSimulinkC", nullptr},
  };
  for (const Case& c : cases) {
    p.callFlag(c.flag);
    auto e = p.takeError();
    ASSERT_TRUE(e.has_value()) << c.flag;
    EXPECT_EQ(e->id, c.id) << c.flag;
    if (c.arg) {
      ASSERT_EQ(e->args.size(), 1u);
      EXPECT_EQ(e->args[0], c.arg);
    }
  }
  p.callFlag(153);
  EXPECT_FALSE(p.takeError().has_value());
}

// Every optional method a block does not define is named in its diagnostic; every
// flag outside the protocol is invalid.
TEST(FlagDispatch, UndefinedMethodsAreNamed) {
  Plugin p = Plugin::load("Wendrel");
  p.start();
  const std::pair<int, const char*> named[] = {
      {112, "CheckParameters"},       {113, "InputPortWidth"},         {114, "OutputPortWidth"},
      {115, "InputPortSampleTime"},   {116, "OutputPortSampleTime"},   {120, "InputPortDataType"},
      {121, "OutputPortDataType"},    {122, "InputPortComplex"},       {123, "OutputPortComplex"},
      {126, "InputPortDimension"},    {127, "OutputPortDimension"},    {128, "InputPortFrameData"},
      {131, "DefaultPortDimension"},  {132, "DefaultPortDataType"},    {133, "DefaultPortComplex"},
      {142, "Dimension"},             {149, "PropagationPass"},        {150, "PropagationPass"},
  };
  for (const auto& [flag, part] : named) {
    p.callFlag(flag);
    auto e = p.takeError();
    ASSERT_TRUE(e.has_value()) << flag;
    EXPECT_EQ(e->id, "Simulink:SFunctions:SimStructUnexpectedFunctionCall") << flag;
    ASSERT_EQ(e->args.size(), 1u) << flag;
    EXPECT_EQ(e->args[0].rfind("mdl", 0), 0u) << flag << ": " << e->args[0];
    EXPECT_NE(e->args[0].find(part), std::string::npos) << flag << ": " << e->args[0];
  }
  for (int flag : {0, 100, 102, 106, 109, 110, 118, 119, 124, 125, 129, 130, 134, 141, 143, 146, 147, 148, 154}) {
    p.callFlag(flag);
    auto e = p.takeError();
    ASSERT_TRUE(e.has_value()) << flag;
    EXPECT_EQ(e->id, "Simulink:SFunctions:SimStructInvalidFlagInSimulinkC") << flag;
  }
}

// The flag argument is a double, truncated toward zero.
TEST(FlagDispatch, FlagIsTruncated) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  auto call = [&](double flag) {
    mxArray* plhs[2] = {nullptr, reinterpret_cast<mxArray*>(p.simStruct())};
    mxArray* f = mxCreateDoubleScalar_800(flag);
    mxArray* empty = mxCreateDoubleMatrix_800(0, 0, mxREAL);
    const mxArray* prhs[4] = {empty, empty, empty, f};
    p.callMexFunction(-1, plhs, 4, prhs);
    mxDestroyArray_800(f);
    mxDestroyArray_800(empty);
  };
  call(103.9);
  auto e = p.takeError();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->id, "Simulink:SFunctions:SimStructNoMdlGetTimeOfNextVarHit");
}

// A host that calls the two stubs through the stored method table hears the same
// diagnostics as through their flags.
TEST(FlagDispatch, StoredStubsSetTheErrorStatus) {
  for (const char* block : {"Corvanti2", "Orvela"}) {
    Plugin p = Plugin::load(block);
    p.start();
    SimStruct* S = p.simStruct();
    ASSERT_NE(S->methods.mdlGetTimeOfNextVarHit, nullptr) << block;
    ASSERT_NE(S->methods.mdlZeroCrossings, nullptr) << block;
    S->methods.mdlGetTimeOfNextVarHit(S);
    auto e = p.takeError();
    ASSERT_TRUE(e.has_value()) << block;
    EXPECT_EQ(e->id, "Simulink:SFunctions:SimStructNoMdlGetTimeOfNextVarHit") << block;
    S->methods.mdlZeroCrossings(S);
    e = p.takeError();
    ASSERT_TRUE(e.has_value()) << block;
    EXPECT_EQ(e->id, "Simulink:SFunctions:SimStructNoMdlZeroCrossings") << block;
  }
}

TEST(FlagDispatch, SimStateFlagsNeedTheMethodsCompliance) {
  Plugin p = Plugin::load("Corvanti3");
  p.start();
  p.simStruct()->sizes[SIZES_FLAGS] &= ~(0xF << 19);
  p.callFlag(144);
  auto e = p.takeError();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->args.at(0), "mdlGetSimState");
  p.callFlag(145);
  EXPECT_EQ(p.takeError()->args.at(0), "mdlSetSimState");
}

TEST(CommandLine, ArgumentErrorsRaiseExceptions) {
  Plugin p = Plugin::load("Corvanti3");
  auto expectError = [&](int nlhs, std::vector<const mxArray*> prhs, const char* id,
                         std::vector<std::string> args = {}) {
    mxArray* plhs[2] = {nullptr, nullptr};
    try {
      p.callMexFunction(nlhs, plhs, static_cast<int>(prhs.size()), prhs.data());
      ADD_FAILURE() << "no error for " << id;
    } catch (const msp::host::MexError& e) {
      EXPECT_EQ(e.id(), id);
      if (!args.empty()) {
        EXPECT_EQ(e.args(), args) << id;
      }
    }
  };
  mxArray* zero = mxCreateDoubleScalar_800(0.0);
  mxArray* half = mxCreateDoubleScalar_800(0.5);
  mxArray* one = mxCreateDoubleScalar_800(1.0);
  mxArray* empty = mxCreateDoubleMatrix_800(0, 0, mxREAL);
  mxArray* zeros = mxCreateDoubleMatrix_800(1, 2, mxREAL);
  mxArray* complexZero = mxCreateDoubleMatrix_800(1, 1, mxCOMPLEX);
  mxArray* text = mxCreateString_800("0");
  const char* notInteger = "Simulink:SFunctions:SimStructForthRHSArgIsNotInteger";
  expectError(1, {zero, empty, empty}, "Simulink:SFunctions:SimStructTooFewRHSArguments",
              {"MEX level2 S-function \"Corvanti3_msp\"", "4"});
  expectError(2, {zero, empty, empty, zero}, "Simulink:SFunctions:SimStructTooManyLHSArguments");
  for (const mxArray* flag : {half, zeros, complexZero, text, empty}) expectError(1, {zero, empty, empty, flag}, notInteger);
  expectError(1, {zero, empty, empty, one}, "Simulink:SFunctions:SimStructInvalidFlagPassedToSfcn");
  for (mxArray* a : {zero, half, one, empty, zeros, complexZero, text}) mxDestroyArray_800(a);
}

// The second argument of a command-line call, three rows of k columns: the
// SimStruct's address halves in elements 0 and 1 and the tag at tagAt.
mxArray* bindingArgument(const void* S, size_t columns, size_t tagAt) {
  auto addr = reinterpret_cast<uintptr_t>(S);
  mxArray* x = mxCreateDoubleMatrix_800(3, columns, mxREAL);
  double* d = mxGetPr_800(x);
  for (size_t i = 0; i < 3 * columns; ++i) d[i] = 0.0;
  d[0] = static_cast<int32_t>(static_cast<uint32_t>(addr));
  d[1] = static_cast<int32_t>(static_cast<uint32_t>(addr >> 32));
  d[tagAt] = 8480229;
  return x;
}

// Calls the command-line form with x as the second argument; the error raised,
// if any.
std::optional<msp::host::MexError> commandLineError(Plugin& p, const mxArray* x) {
  mxArray* zero = mxCreateDoubleScalar_800(0.0);
  const mxArray* prhs[4] = {zero, x, zero, zero};
  mxArray* plhs[1] = {nullptr};
  std::optional<msp::host::MexError> error;
  try {
    p.callMexFunction(1, plhs, 4, prhs);
  } catch (const msp::host::MexError& e) {
    error = e;
  }
  if (plhs[0]) mxDestroyArray_800(plhs[0]);
  mxDestroyArray_800(zero);
  return error;
}

TEST(CommandLine, NameMismatchIsRefused) {
  Plugin p = Plugin::load("Corvanti3");
  p.simStruct()->sfcnName = "Corvanti1_msp";
  mxArray* x = bindingArgument(p.simStruct(), 1, 2);
  const auto e = commandLineError(p, x);
  ASSERT_TRUE(e.has_value()) << "no error";
  EXPECT_EQ(e->id(), "Simulink:SFunctions:SimStructSFunctionNameMismatch");
  EXPECT_EQ(e->args().at(0), "Corvanti3_msp");
  EXPECT_EQ(e->args().at(1), "Corvanti1_msp");
  mxDestroyArray_800(x);
}

// Only the last element of a three-row argument tells that it carries the host's
// SimStruct. A bound call checks the name (here a wrong one, so binding shows as
// the mismatch); an unbound call sizes a SimStruct of its own and never follows
// the first two elements.
TEST(CommandLine, BindsByTheTagInTheLastElement) {
  Plugin p = Plugin::load("Corvanti3");
  p.simStruct()->sfcnName = "Corvanti1_msp";
  static const char kMismatch[] = "Simulink:SFunctions:SimStructSFunctionNameMismatch";
  struct Case {
    size_t columns, tagAt;
    bool bound;
  };
  for (const Case c : {Case{1, 2, true}, Case{2, 5, true}, Case{2, 2, false}, Case{3, 2, false}, Case{3, 8, true}}) {
    mxArray* x = bindingArgument(p.simStruct(), c.columns, c.tagAt);
    if (!c.bound) mxGetPr_800(x)[0] = mxGetPr_800(x)[1] = 1.0;  // an address that must not be followed
    const auto e = commandLineError(p, x);
    EXPECT_EQ(e ? e->id() : "", c.bound ? kMismatch : "") << "3x" << c.columns << ", tag at " << c.tagAt;
    mxDestroyArray_800(x);
  }
}

TEST(TaskIds, OutputsSkipTheStepForNoneAndConstantPass) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  p.step({4.0, 5.0});
  p.setInputs({7.0, 7.0});
  p.outputs(TID_NONE);  // flag 104 with the host's current task id -2
  EXPECT_EQ(p.outputValues(), (std::vector<double>{1.0, 4.0}));
  p.constantPass();  // mdlOutputs with -5
  EXPECT_EQ(p.outputValues(), (std::vector<double>{1.0, 4.0}));
  for (int tid : {1, -2, -5}) {
    p.periodicOutputUpdate(tid);
    EXPECT_EQ(p.outputValues(), (std::vector<double>{1.0, 4.0})) << tid;
  }
  p.periodicOutputUpdate(0);
  EXPECT_EQ(p.outputValues(), (std::vector<double>{0.0, 7.0}));
  // Flag 104 passes 0 for any current task id but -2, the constant pass's -5 included.
  struct Case {
    int current;
    std::vector<double> in, out;
  };
  for (const Case& c : {Case{3, {1.0, 2.0}, {1.0, 1.0}}, Case{TID_CONSTANT_PASS, {6.0, 6.0}, {0.0, 6.0}},
                        Case{-1, {2.0, 3.0}, {1.0, 2.0}}}) {
    p.setInputs(c.in);
    p.outputs(c.current);
    EXPECT_EQ(p.outputValues(), c.out) << c.current;
  }
}

// Optimisation options 1 and 2 mark an input as reusable, which the block may not read.
TEST(TaskIds, ReusableInputSignalRaises) {
  Plugin p = Plugin::load("Corvanti3");
  p.start();
  for (uint32_t options : {0u, 1u, 2u, 3u}) {
    PortRecord& in = p.simStruct()->inputs[1];
    in.attributes = (in.attributes & ~(3u << 1)) | (options << 1);
    std::string raised;
    try {
      p.outputs(0);
    } catch (const msp::host::MexError& e) {
      raised = e.id();
    }
    EXPECT_EQ(raised, options == 1u || options == 2u
                          ? "Simulink:SFunctions:SimStructLevel2InvalidAccessToReusableInputSignal"
                          : "")
        << "options " << options;
  }
}

TEST(TaskIds, MissingInputSignalRaisesEvenWithoutAStep) {
  Plugin p = Plugin::load("Corvanti3");
  p.start();
  p.simStruct()->inputs[1].signal = nullptr;
  try {
    p.outputs(TID_NONE);
    ADD_FAILURE() << "no error";
  } catch (const msp::host::MexError& e) {
    EXPECT_EQ(e.id(), "Simulink:SFunctions:SimStructLevel2InvalidAccessToNonDirectFeedthroughInputSignal");
  }
}

TEST(TaskIds, PeriodicUpdateOnlyInFamilyPC) {
  EXPECT_TRUE(Plugin::load("Corvanti2").hasPeriodicOutputUpdate());
  EXPECT_FALSE(Plugin::load("Corvanti3").hasPeriodicOutputUpdate());
}

struct ContextCase {
  const char* block;
  int contextTid;
  std::vector<int32_t> contextTids;
};

TEST(RuntimeRecord, ContextTaskIdsAndSystemRan) {
  const ContextCase cases[] = {
      {"Corvanti3", 2, {2, 2, 2}},  // PI: the context task id throughout
      {"Corvanti2", 2, {2, 7, 7}},  // PC: the base task id after entry 0
      {"Corvanti3", -2, {0, 0, 0}},
      {"Corvanti2", -2, {0, 7, 7}},
      {"Corvanti2", -5, {-5, 7, 7}},  // only -2 is taken as 0
  };
  for (const ContextCase& c : cases) {
    HostScript s;
    s.contextTid = c.contextTid;
    s.systemRanPointer = 0x1234;
    s.topTids[0] = 7;
    Plugin p = Plugin::load(c.block, s);
    p.start();
    auto* head = static_cast<msp::RuntimeHead*>(p.record());
    const msp::SystemRanMap& m = head->systemRanMap;
    EXPECT_EQ(head->S, p.simStruct());
    EXPECT_EQ(m.systemRan[0], reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(m.systemRan[1], nullptr);
    EXPECT_EQ(m.systemRan[2], nullptr);
    EXPECT_EQ(std::vector<int32_t>(m.contextTids, m.contextTids + 3), c.contextTids) << c.block << " " << c.contextTid;
    EXPECT_EQ(*m.baseTid, 7);
    const msp::DataMapInfo* d = &head->dataMapInfo;
    EXPECT_EQ(p.dataMapInfo(), d);
    EXPECT_EQ(d->version, 1);
    EXPECT_EQ(d->dataAddress, nullptr);
    EXPECT_EQ(d->varDimsAddress, nullptr);
    EXPECT_EQ(d->loggingFunctions, nullptr);
    EXPECT_EQ(d->systemRanMap, &head->systemRanMap);
    EXPECT_EQ(static_cast<const void*>(d->staticMap), staticMapOf(p));
  }
}

TEST(RuntimeRecord, FiveContextSystemsNeed192Bytes) {
  HostScript s;
  s.contextTid = 3;
  s.topTids[0] = 9;
  Plugin p = Plugin::load("Gorvash", s);
  EXPECT_EQ(registeredRecordSize(p), 192);
  p.start();
  auto* head = static_cast<msp::RuntimeHead*>(p.record());
  EXPECT_EQ(std::vector<int32_t>(head->systemRanMap.contextTids, head->systemRanMap.contextTids + 5),
            (std::vector<int32_t>{3, 3, 3, 3, 3}));
  EXPECT_EQ(*head->systemRanMap.baseTid, 9);
  EXPECT_EQ(staticMapOf(p)->loggingInfo->contextSystemCount, 5);
}

TEST(RuntimeRecord, StaticMapOfAStatelessBlock) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  const msp::StaticMap* m = staticMapOf(p);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->targetType, "float");
  EXPECT_EQ(m->numStates, 0u);
  EXPECT_EQ(m->states[0].reserved1, -1);
  EXPECT_EQ(m->flag, 1);
  EXPECT_EQ(m->loggedStateIdxList[0], -1);
  EXPECT_EQ(m->dataTypeMap[0].size, 0);
  EXPECT_EQ(m->fixPtMap[0].kind, 2);
  auto* table = static_cast<const msp::ModelInfoEntry*>(p.modelInfoTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0].kind, 16);
  int kind20 = 0, ownName = 0;
  for (int k = 0; k < p.modelInfoCount(); ++k) {
    kind20 += table[k].kind == 20;
    if (std::string(table[k].identifier) == "Corvanti2") {
      ++ownName;
      EXPECT_EQ(table[k].value, 0);
      EXPECT_EQ(table[k].blockName, nullptr);
    }
  }
  EXPECT_EQ(kind20, 12);
  EXPECT_EQ(ownName, 1);
  EXPECT_EQ(table[p.modelInfoCount() - 1].kind, 13);
  EXPECT_EQ(table[p.modelInfoCount() - 2].blockName, nullptr);
}

TEST(Lifecycle, OneStartAndOneTerminateEventPerInstance) {
  Plugin a = Plugin::load("Corvanti1");
  Plugin b = Plugin::load("Corvanti1");
  a.start();
  b.start();
  a.step({1.0, 0.0});
  a.terminate();
  b.terminate();
  for (Plugin* p : {&a, &b}) {
    auto ev = events(*p);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].text, "Corvanti1");
    EXPECT_EQ(ev[0].text2, "START_OF_SIM_MODEL_MODELREF_ACCEL_EVENT");
    EXPECT_EQ(ev[1].text, "Corvanti1");
    EXPECT_EQ(ev[1].text2, "SIMSTATUS_TERMINATING_MODELREF_ACCEL_EVENT");
  }
}

TEST(Lifecycle, ToFileNamesOnlyAfterAcceptedFromFileNames) {
  HostScript s;
  s.codeAnswers[HC_REGISTER_FROM_FILE_NAMES] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  p.start();
  EXPECT_TRUE(sent(p, 148));
  EXPECT_TRUE(sent(p, HC_REGISTER_FROM_FILE_NAMES));
  EXPECT_FALSE(sent(p, HC_REGISTER_TO_FILE_NAMES));
  Plugin q = Plugin::load("Corvanti2");
  q.start();
  EXPECT_TRUE(sent(q, HC_REGISTER_TO_FILE_NAMES));
}

}  // namespace
